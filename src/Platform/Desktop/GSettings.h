#pragma once

#include <QString>

#include <optional>

// Desktop preferences kept in GNOME-style desktops' gsettings, read with the gsettings program.
namespace GSettings {

// The value as gsettings prints it, trimmed and without its quotes; none when the program is
// missing, fails or takes longer than half a second.
std::optional<QString> read(const QString& schema, const QString& key);

}  // namespace GSettings
