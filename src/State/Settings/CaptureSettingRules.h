#pragma once

#include "Platform/Settings/TypedSettings.h"

#include <QVariant>

// How a row of the settings table reads its stored value, which value it keeps when assigned and
// how that value is stored. `read` gets the stored value (invalid when missing) and the value of a
// new store.
namespace CaptureSettingRules {

// Present: the Boolean reading of whatever is stored; missing: the default.
struct Boolean {
    static bool read(const QVariant& stored, bool fallback) {
        return stored.isValid() ? TypedSettings::boolReading(stored) : fallback;
    }
    static bool kept(bool value) { return value; }
    static QVariant stored(bool value) { return value; }
};

// Only a real Boolean (or the number 0 or 1) counts; anything else gives the default.
struct StrictBoolean {
    static bool read(const QVariant& stored, bool fallback) {
        return TypedSettings::strictBool(stored).value_or(fallback);
    }
    static bool kept(bool value) { return value; }
    static QVariant stored(bool value) { return value; }
};

// An enumeration by its exact raw title; anything else gives the default.
struct RawTitle {
    template <typename E>
    static E read(const QVariant& stored, E fallback) {
        return TypedSettings::rawTitle(stored, fallback);
    }
    template <typename E>
    static E kept(E value) {
        return value;
    }
    template <typename E>
    static QVariant stored(E value) {
        return rawValue(value);
    }
};

// A non-empty text as stored; an empty or missing one gives the default. Stored as typed, blank too.
struct NonEmptyText {
    static QString read(const QVariant& stored, const QString& fallback) {
        return TypedSettings::nonEmptyText(stored, fallback);
    }
    static QString kept(const QString& value) { return value; }
    static QVariant stored(const QString& value) { return value; }
};

// The timer's seconds: 5 stays 5, every other value (missing included) becomes 3.
struct ThreeOrFive {
    static int kept(qint64 value) { return value == 5 ? 5 : 3; }
    static int read(const QVariant& stored, int) { return kept(TypedSettings::integerReading(stored)); }
    static QVariant stored(int value) { return value; }
};

}  // namespace CaptureSettingRules
