#pragma once

#include "Models/CaptureActionKind.h"
#include "Models/GlobalHotkeyCombo.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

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

    // Starts it as a login launch (no window at first); false when it could not start.
    bool start();
    QProcess& process() { return process_; }

    static QJsonValue boolean(bool value);
    static QJsonValue text(const QString& value);

private:
    QTemporaryDir home_;
    QProcess process_;
};
