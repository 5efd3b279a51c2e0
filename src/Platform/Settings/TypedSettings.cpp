/*
 * Opens settings files and reads stored values by fixed rules instead of QVariant's own
 * conversions. Each reading looks at the kind of the value first: isNumber builds on isInteger,
 * numberValue adds Booleans, and the lenient readings treat text themselves before falling back on
 * numberValue. No state is kept here. An invalid QVariant matches none of the kinds, so a missing
 * key ends as nothing, 0, false or the caller's fallback.
 */
#include "Platform/Settings/TypedSettings.h"

#include "Models/AppIdentity.h"

#include <QStandardPaths>

#include <cmath>

namespace TypedSettings {
namespace {

// The leading integer of a text ("12ab" → 12, "-3" → -3, "x" → 0).
qint64 leadingInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // One sign may lead, then ASCII digits; isDigit alone would also accept digits of other
    // scripts. A sign without digits, or more digits than 64 bits hold, makes toLongLong give 0.
    if (end < trimmed.size() && (trimmed[end] == u'+' || trimmed[end] == u'-')) ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) ++end;
    return trimmed.left(end).toLongLong();
}

}  // namespace

std::unique_ptr<SettingsFile> openUserSettings() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return open(folder + u'/' + QString::fromLatin1(AppIdentity::bundleIdentifier) + QStringLiteral("/Korvane.json"));
}

std::unique_ptr<SettingsFile> open(const QString& path) { return std::make_unique<SettingsFile>(path); }

bool isInteger(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

bool isNumber(const QVariant& value) {
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

std::optional<bool> strictBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // 1 and 1.0 both read as true, while 2 or 0.5 give nothing, so the caller can tell a wrong
    // value from a false one.
    if (isNumber(value) && (value.toDouble() == 0 || value.toDouble() == 1)) return value.toDouble() == 1;
    return std::nullopt;
}

std::optional<double> numberValue(const QVariant& value) {
    if (isNumber(value)) return value.toDouble();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

double lenientNumber(const QVariant& value) {
    if (const auto number = numberValue(value)) return *number;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // The whole text must be a number: " 1.5 " gives 1.5, but "12ab" gives 0 here and 12 in
        // integerReading.
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok) return parsed;
    }
    return 0;
}

bool boolReading(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString word = value.toString().trimmed().toLower();
        if (word == u"yes" || word == u"true") return true;
        if (word == u"no" || word == u"false") return false;
        // "2x" is true by its leading 2. "0.5" is false, as the integer stops at the point,
        // although a stored number 0.5 reads as true below.
        return leadingInteger(word) != 0;
    }
    return numberValue(value).value_or(0) != 0;
}

qint64 integerReading(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return leadingInteger(value.toString());
    // Integers leave before the step through double, which is exact only up to 2^53.
    if (isInteger(value)) return value.toLongLong();
    const double number = numberValue(value).value_or(0);
    // Casting NaN, an infinity or a number outside the range of qint64 is undefined, so these give
    // 0. The bound lies just under 2^63, about 9.22e18; -2.7 passes it and becomes -2.
    return std::isfinite(number) && std::abs(number) < 9e18 ? static_cast<qint64>(number) : 0;
}

QString nonEmptyText(const QVariant& value, const QString& fallback) {
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty()) return fallback;
    return value.toString();
}

}  // namespace TypedSettings
