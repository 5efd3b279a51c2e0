#pragma once

#include "Models/EnumTraits.h"
#include "Platform/Settings/SettingsFile.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The reading rules for stored values, one place for every store. A stored value keeps its kind
// (Boolean, integer, double, text, bytes, list, map); a value of the wrong kind is read by the rule
// the setting names rather than converted. A missing key reads as an invalid QVariant.
namespace TypedSettings {

// The user's settings file (~/.config/org.korvane.Korvane/Korvane.json).
std::unique_ptr<SettingsFile> openUserSettings();
// A settings file at an explicit path (tests, tools).
std::unique_ptr<SettingsFile> open(const QString& path);

bool isInteger(const QVariant& value);
// An integer or a floating-point number; Booleans are not numbers.
bool isNumber(const QVariant& value);

// Only a real Boolean, or a number exactly 0 or 1, counts.
std::optional<bool> strictBool(const QVariant& value);
// A stored number, a Boolean counting as 0 or 1; nothing for texts and anything else.
std::optional<double> numberValue(const QVariant& value);
// Numbers and Booleans, then numeric text; 0 otherwise.
double lenientNumber(const QVariant& value);

// Boolean reading of whatever is stored: numbers by value, texts by their word ("yes", "no",
// "true", "false") or leading integer; false for anything else and for a missing key.
bool boolReading(const QVariant& value);
// Integer reading: Booleans as 0 or 1, doubles truncated, texts by their leading integer ("12ab" is
// 12); 0 for anything else.
qint64 integerReading(const QVariant& value);

// A stored text that is not empty, else the fallback.
QString nonEmptyText(const QVariant& value, const QString& fallback);

// An enumeration stored as its raw value text; anything else gives the fallback.
template <typename E>
E rawTitle(const QVariant& value, E fallback) {
    if (value.typeId() != QMetaType::QString) return fallback;
    return fromRaw<E>(value.toString()).value_or(fallback);
}

}  // namespace TypedSettings
