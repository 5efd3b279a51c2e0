/*
 * Checks how export options are read from and written to a JSON settings file. The tests work on a
 * settings.json inside a temporary home, and load is handed a newly opened SettingsFile each time,
 * so the options compared have come through the file and not from the object that wrote them.
 * Between them the tests cover absent keys, stored values of an unexpected kind, and a full save
 * followed by a load.
 */
#include "Platform/Settings/TypedSettings.h"
#include "State/Settings/ExportPreferencesStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two calls with the same home open the same path; this is how a test writes through one object
// and reads back through another.
std::unique_ptr<SettingsFile> settingsIn(const TempHome& home) {
    return TypedSettings::open(home.file(QStringLiteral("settings.json")));
}

}  // namespace

TEST(ExportPreferencesStoreTest, EmptySettingsGiveTheDefaults) {
    TempHome home;
    const ExportOptions loaded = ExportPreferencesStore::load(*settingsIn(home));
    // The defaults are spelled out rather than taken from a default-constructed ExportOptions, so
    // changing one makes this test fail. The 0.88 and the png format are also the fallbacks
    // expected by the wrong-kind cases below and have to change with them.
    const ExportOptions expected{.format = ExportFormat::png,
                                 .quality = 0.88,
                                 .preserveTransparency = true,
                                 .backgroundFillColor = RGBAColor{1, 1, 1, 1},
                                 .pngQuantEnabled = false,
                                 .pngQuantQuality = 0.85,
                                 .webpLossless = false};
    EXPECT_EQ(loaded, expected);
}

TEST(ExportPreferencesStoreTest, StoredValuesOfTheWrongKindFallBack) {
    struct Case {
        const char* name;
        QVariantMap stored;
        // A predicate instead of a whole expected object lets a case look only at the option its
        // stored keys affect.
        std::function<bool(const ExportOptions&)> check;
    };
    const Case cases[] =
        {
            {"lower-case format",
             {{"korvane.export.format", "webp"}},
             [](const ExportOptions& o) { return o.format == ExportFormat::png; }},
            {"format as a number",
             {{"korvane.export.format", 2}},
             [](const ExportOptions& o) { return o.format == ExportFormat::png; }},
            {"known format",
             {{"korvane.export.format", rawValue(ExportFormat::heic)}},
             [](const ExportOptions& o) { return o.format == ExportFormat::heic; }},
            {"quality as text",
             {{"korvane.export.quality", "0.5"}},
             [](const ExportOptions& o) { return o.quality == 0.88; }},
            {"quality as an integer",
             {{"korvane.export.quality", 1}},
             [](const ExportOptions& o) { return o.quality == 1.0; }},
            {"Boolean as text",
             {{"korvane.export.preserveAlpha", "false"}},
             [](const ExportOptions& o) { return o.preserveTransparency; }},
            {"Boolean stored",
             {{"korvane.export.pngQuant", true}, {"korvane.export.webpLossless", true}},
             [](const ExportOptions& o) { return o.pngQuantEnabled && o.webpLossless; }},
            {"red only",
             {{"korvane.export.bgR", 0.2}},
             [](const ExportOptions& o) {
        // The red key alone switches from the default white to a stored colour: green and blue,
        // being absent, count as 0 and alpha as 1.
        return o.backgroundFillColor == RGBAColor{0.2, 0, 0, 1};
             }},
            {"alpha without red",
             {{"korvane.export.bgA", 0.0}, {"korvane.export.bgG", 0.5}},
             [](const ExportOptions& o) { return o.backgroundFillColor == RGBAColor::white(); }},
            {"red of another kind still counts",
             {{"korvane.export.bgR", "x"}, {"korvane.export.bgB", "0.25"}, {"korvane.export.bgA", "0.5"}},
             [](const ExportOptions& o) {
        // The presence of red decides, not its kind, so "x" still selects the stored colour and
        // reads as 0. The text "0.25" is accepted for blue, while the text "0.5" for alpha is not
        // and gives 1.
        return o.backgroundFillColor == RGBAColor{0, 0, 0.25, 1};
             }},
               };
    for (const Case& c : cases) {
        TempHome home;
        auto settings = settingsIn(home);
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it) settings->setValue(it.key(), it.value());
        // The writing object is still alive when the next line opens the file again, so the values
        // must be on disk by now.
        settings->flush();
        EXPECT_TRUE(c.check(ExportPreferencesStore::load(*settingsIn(home)))) << c.name;
    }
}

TEST(ExportPreferencesStoreTest, SaveAndLoadGiveTheSameOptions) {
    // The qualities 1.7 and -0.5 lie outside 0 to 1 and must still come back unchanged, so neither
    // save nor load may clamp them.
    const ExportOptions samples[] = {
        {.format = ExportFormat::webp,
         .quality = 1.7,
         .preserveTransparency = false,
         .backgroundFillColor = RGBAColor{0.1, 0.2, 0.3, 0.4},
         .pngQuantEnabled = true,
         .pngQuantQuality = -0.5,
         .webpLossless = true},
        {.format = ExportFormat::tiff,
         .quality = 0.0,
         .preserveTransparency = true,
         .backgroundFillColor = RGBAColor::transparent(),
         .pngQuantEnabled = false,
         .pngQuantQuality = 1.0,
         .webpLossless = false},
        {.format = ExportFormat::avif,
         .quality = 0.33,
         .preserveTransparency = false,
         .backgroundFillColor = RGBAColor::white(),
         .pngQuantEnabled = true,
         .pngQuantQuality = 0.85,
         .webpLossless = false},
    };
    for (const ExportOptions& options : samples) {
        TempHome home;
        {
            // The inner block destroys this object before the file is opened again. No flush is
            // called here, so the values must reach the disk through save or the destructor.
            auto settings = settingsIn(home);
            ExportPreferencesStore::save(options, *settings);
            // The stored kind matters because load ignores text where it expects a Boolean or a
            // quality, as the cases above show.
            EXPECT_EQ(settings->value(QStringLiteral("korvane.export.format")).typeId(), QMetaType::QString);
            EXPECT_EQ(settings->value(QStringLiteral("korvane.export.preserveAlpha")).typeId(), QMetaType::Bool);
            EXPECT_EQ(settings->value(QStringLiteral("korvane.export.bgA")).typeId(), QMetaType::Double);
        }
        EXPECT_EQ(ExportPreferencesStore::load(*settingsIn(home)), options) << rawValue(options.format).toStdString();
    }
}
