#pragma once

#include "Platform/Desktop/AutostartStore.h"

#include <QStringList>

#include <optional>

// The login item as an XDG autostart entry, <autostart folder>/org.korvane.Korvane.desktop, whose
// Exec runs `executable` with `arguments`.
class XdgAutostartStore final : public AutostartStore {
public:
    static constexpr const char* entryFileName = "org.korvane.Korvane.desktop";

    XdgAutostartStore(QString autostartDirectory, QString executable, QStringList arguments);

    // $XDG_CONFIG_HOME/autostart.
    static QString defaultDirectory();

    QString entryPath() const;

    bool isAvailable() const override;
    // The entry exists, is not hidden or switched off, and launches our executable.
    bool isEnabled() const override;
    std::expected<void, AutostartError> enable() override;
    std::expected<void, AutostartError> disable() override;

    // The Exec value with each argument quoted by the Desktop Entry rules, so that no path can
    // add arguments or expand field codes.
    static QString execLine(const QString& executable, const QStringList& arguments);
    // The arguments of an Exec value (quoting undone, "%%" → "%"); none when it is malformed.
    static std::optional<QStringList> parseExecLine(const QString& exec);

private:
    QString directory_;
    QString executable_;
    QStringList arguments_;
};
