/*
 * Maps ExportOptions to flat keys in the user's settings and back. Loading starts from defaults()
 * and replaces a field only when the stored value passes that field's type check, so one bad entry
 * leaves the other fields alone. The overloads without a settings argument open the user settings
 * and delegate to those that take one. Both directions share the key constants, so renaming a key
 * abandons the values stored under it.
 */
#include "State/ExportPreferencesStore.h"

#include "Platform/TypedSettings.h"

#include <QSettings>

#include <optional>

namespace ExportPreferencesStore {
namespace {

const QString formatKey = QStringLiteral("korvane.export.format");
const QString qualityKey = QStringLiteral("korvane.export.quality");
const QString preserveAlphaKey = QStringLiteral("korvane.export.preserveAlpha");
const QString pngQuantKey = QStringLiteral("korvane.export.pngQuant");
const QString pngQuantQualityKey = QStringLiteral("korvane.export.pngQuantQuality");
const QString webpLosslessKey = QStringLiteral("korvane.export.webpLossless");
const QString redKey = QStringLiteral("korvane.export.bgR");
const QString greenKey = QStringLiteral("korvane.export.bgG");
const QString blueKey = QStringLiteral("korvane.export.bgB");
const QString alphaKey = QStringLiteral("korvane.export.bgA");

// Tests the stored type rather than whether a conversion works, because QVariant would also turn
// text such as "0.5" into a double. Booleans are left out, so callers handle them separately.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// A stored number (a Boolean counts as 0 or 1); text and anything else is no number.
std::optional<double> numberValue(const QVariant& value) {
    if (isNumber(value)) return value.toDouble();
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1.0 : 0.0;
    return std::nullopt;
}

// A stored Boolean, or a number that is exactly 0 or 1.
std::optional<bool> boolValue(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // A stored 1.0 reads as true; 2 or 0.5 gives no value, and load keeps the default.
    if (isNumber(value) && (value.toDouble() == 0 || value.toDouble() == 1)) return value.toDouble() == 1;
    return std::nullopt;
}

// The lenient reading of the colour components: numbers, Booleans and numeric text; 0 otherwise.
double lenientNumber(const QVariant& value) {
    if (auto number = numberValue(value)) return *number;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok) return parsed;
    }
    return 0;
}

}  // namespace

ExportOptions defaults() {
    return {ExportFormat::png, 0.88, true, RGBAColor::white(), false, 0.85, false};
}

// The opened settings live until the full expression ends, so the reference stays valid throughout
// the inner load.
ExportOptions load() { return load(*TypedSettings::openUserSettings()); }

ExportOptions load(const QSettings& settings) {
    ExportOptions options = defaults();
    const QVariant format = settings.value(formatKey);
    if (format.typeId() == QMetaType::QString) {
        options.format = fromRaw<ExportFormat>(format.toString()).value_or(ExportFormat::png);
    }
    // Only the type is checked, not the range: a stored 5 loads as 5.0, and the text "0.9" is
    // refused and leaves 0.88.
    options.quality = numberValue(settings.value(qualityKey)).value_or(options.quality);
    options.preserveTransparency = boolValue(settings.value(preserveAlphaKey)).value_or(options.preserveTransparency);
    options.pngQuantEnabled = boolValue(settings.value(pngQuantKey)).value_or(options.pngQuantEnabled);
    options.pngQuantQuality = numberValue(settings.value(pngQuantQualityKey)).value_or(options.pngQuantQuality);
    options.webpLossless = boolValue(settings.value(webpLosslessKey)).value_or(options.webpLossless);
    // The colour counts as stored only when its red component is.
    if (settings.contains(redKey)) {
        // Once red is stored, a missing green or blue becomes 0 instead of white's component, and
        // a missing or textual alpha becomes 1. Red 1 stored alone thus loads as 1, 0, 0, 1.
        options.backgroundFillColor = {lenientNumber(settings.value(redKey)), lenientNumber(settings.value(greenKey)),
                                       lenientNumber(settings.value(blueKey)),
                                       numberValue(settings.value(alphaKey)).value_or(1.0)};
    }
    return options;
}

void save(const ExportOptions& options) {
    const auto settings = TypedSettings::openUserSettings();
    save(options, *settings);
    // Writes pending changes out now instead of leaving them to QSettings' own later flush.
    settings->sync();
}

void save(const ExportOptions& options, QSettings& settings) {
    settings.setValue(formatKey, rawValue(options.format));
    settings.setValue(qualityKey, options.quality);
    settings.setValue(preserveAlphaKey, options.preserveTransparency);
    settings.setValue(pngQuantKey, options.pngQuantEnabled);
    settings.setValue(pngQuantQualityKey, options.pngQuantQuality);
    settings.setValue(webpLosslessKey, options.webpLossless);
    // Red must be written with the others, since load ignores the whole colour without it.
    settings.setValue(redKey, options.backgroundFillColor.red);
    settings.setValue(greenKey, options.backgroundFillColor.green);
    settings.setValue(blueKey, options.backgroundFillColor.blue);
    settings.setValue(alphaKey, options.backgroundFillColor.alpha);
}

}  // namespace ExportPreferencesStore
