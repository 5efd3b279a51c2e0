/*
 * Converts export options to and from separate keys in the settings file, the fill colour taking
 * four of them. Loading starts from defaults() and replaces the fields whose stored values can be
 * read, while saving writes each field without comparing. The overloads without a file argument
 * open the user's file themselves, and the saving one also syncs it.
 */
#include "State/Settings/ExportPreferencesStore.h"

#include "Platform/Settings/TypedSettings.h"

namespace ExportPreferencesStore {
namespace {

using TypedSettings::lenientNumber;
using TypedSettings::numberValue;
using TypedSettings::strictBool;

// These names are the stored format. After a rename, values saved under the old name are no longer
// found and the field falls back to its default.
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

}  // namespace

ExportOptions defaults() {
    // Designated initialisers have to follow the order in which ExportOptions declares its fields.
    return {.format = ExportFormat::png,
            .quality = 0.88,
            .preserveTransparency = true,
            .backgroundFillColor = RGBAColor::white(),
            .pngQuantEnabled = false,
            .pngQuantQuality = 0.85,
            .webpLossless = false};
}

// The temporary pointer lives until the whole expression ends, so the file stays open to the inner
// load().
ExportOptions load() { return load(*TypedSettings::openUserSettings()); }

ExportOptions load(const SettingsFile& settings) {
    ExportOptions options = defaults();
    options.format = TypedSettings::rawTitle(settings.value(formatKey), ExportFormat::png);
    // A reading that gives no number keeps the default already in `options`, here 0.88; the fields
    // below work the same way.
    options.quality = numberValue(settings.value(qualityKey)).value_or(options.quality);
    options.preserveTransparency = strictBool(settings.value(preserveAlphaKey)).value_or(options.preserveTransparency);
    options.pngQuantEnabled = strictBool(settings.value(pngQuantKey)).value_or(options.pngQuantEnabled);
    options.pngQuantQuality = numberValue(settings.value(pngQuantQualityKey)).value_or(options.pngQuantQuality);
    options.webpLossless = strictBool(settings.value(webpLosslessKey)).value_or(options.webpLossless);
    // The colour counts as stored only when its red component is.
    if (settings.contains(redKey)) {
        // Without the red key, stored green, blue and alpha are ignored and the fill stays white.
        // With it, an unusable alpha gives an opaque colour, 1.0.
        options.backgroundFillColor = {lenientNumber(settings.value(redKey)), lenientNumber(settings.value(greenKey)),
                                       lenientNumber(settings.value(blueKey)),
                                       numberValue(settings.value(alphaKey)).value_or(1.0)};
    }
    return options;
}

void save(const ExportOptions& options) {
    const auto settings = TypedSettings::openUserSettings();
    save(options, *settings);
    settings->sync();
}

// Does not sync: the caller does that once after all keys are set, as
// CaptureSettingsStore::setExportOptions() does. The red key is always among them, so load() will
// accept the colour.
void save(const ExportOptions& options, SettingsFile& settings) {
    settings.setValue(formatKey, rawValue(options.format));
    settings.setValue(qualityKey, options.quality);
    settings.setValue(preserveAlphaKey, options.preserveTransparency);
    settings.setValue(pngQuantKey, options.pngQuantEnabled);
    settings.setValue(pngQuantQualityKey, options.pngQuantQuality);
    settings.setValue(webpLosslessKey, options.webpLossless);
    settings.setValue(redKey, options.backgroundFillColor.red);
    settings.setValue(greenKey, options.backgroundFillColor.green);
    settings.setValue(blueKey, options.backgroundFillColor.blue);
    settings.setValue(alphaKey, options.backgroundFillColor.alpha);
}

}  // namespace ExportPreferencesStore
