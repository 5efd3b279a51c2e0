#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// QSettings stored as a JSON file that keeps each value's type (bool, int, double, string, bytes,
// list, map), because reading rules depend on the stored type: a text where a number belongs falls
// back to the default instead of being converted.
namespace TypedSettings {

QSettings::Format format();

// The user's settings file (~/.config/org.korvane.Korvane/Korvane.json).
std::unique_ptr<QSettings> openUserSettings();

// A settings file at an explicit path (tests, tools).
std::unique_ptr<QSettings> open(const QString& path);

}  // namespace TypedSettings
