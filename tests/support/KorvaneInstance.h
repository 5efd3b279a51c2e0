#pragma once

#include "Models/Capture/CaptureActionKind.h"
#include "Models/Settings/GlobalHotkeyCombo.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>

// Korvane started as a user starts it, on the current display, with private settings and XDG
// folders: the default hot keys plus `hotkeys`, and `settings` (stored keys to tagged values).
class KorvaneInstance {
public:
    using Hotkeys = QList<std::pair<CaptureActionKind, GlobalHotkeyCombo>>;

    KorvaneInstance(const Hotkeys& hotkeys, const QJsonObject& settings);
    ~KorvaneInstance();
    KorvaneInstance(const KorvaneInstance&) = delete;
    KorvaneInstance& operator=(const KorvaneInstance&) = delete;

    // Starts it as a login launch (no window at first) unless other arguments are given; false when
    // it could not start.
    bool start(const QStringList& arguments = {QStringLiteral("--autostart")});
    QProcess& process() { return process_; }
    // Whether it has ended within `timeoutMs`, also when it ended before the call (QProcess's own
    // wait answers false then).
    bool waitForExit(int timeoutMs);
    // The settings file it reads and writes.
    QString settingsPath() const;

    // A shown top-level window of the instance, as X reports it (the geometry of its client area).
    struct Window {
        QString id;
        QRect geometry;
        QString name;
    };
    // Front to back as X lists them.
    QList<Window> windows() const;
    std::optional<Window> windowNamed(const QString& name) const;
    // Whether a window covers the whole 1600×1000 screen (the capture overlay).
    bool overlayShown() const;

    static QJsonValue boolean(bool value);
    static QJsonValue text(const QString& value);

private:
    QTemporaryDir home_;
    QProcess process_;
};
