/*
 * Checks conversions and comparisons of small value types: enums to and from raw texts and file
 * extensions, a colour to and from JSON and QColor, and export options compared exactly. Lookups
 * that find no match return nullopt instead of a default. The loop over allCases also takes in any
 * format added to that list later.
 */
#include "Models/AppMode.h"
#include "Models/Editor/EditorTool.h"
#include "Models/EncodedImageResult.h"
#include "Models/ExportFormat.h"
#include "Models/ExportOptions.h"
#include "Models/RGBAColor.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(SharedValueTypesTest, RawValuesAreExactAndOrdered) {
    EXPECT_EQ(fromRaw<ExportFormat>(u"WebP"), ExportFormat::webp);
    // Raw texts are case-sensitive, unlike the file extensions in the next test.
    EXPECT_EQ(fromRaw<ExportFormat>(u"WEBP"), std::nullopt);
    // The raw value of a mode is its Chinese text, not the enumerator's name, so this finds
    // nothing.
    EXPECT_EQ(fromRaw<AppMode>(u"browse"), std::nullopt);
    EXPECT_EQ(fromRaw<AppMode>(QStringLiteral("拼贴")), AppMode::collage);
    EXPECT_EQ(fromRaw<EditorTool>(QStringLiteral("水平放置")), EditorTool::straighten);
    EXPECT_EQ(rawValue(AppMode::combine), QStringLiteral("拼图"));
    constexpr auto modes = allCases<AppMode>();
    // The order is checked as well as the content; collage is fourth and its shortcut hint below
    // is ⌘4.
    EXPECT_EQ((std::vector<AppMode>(modes.begin(), modes.end())),
              (std::vector{AppMode::browse, AppMode::editor, AppMode::combine, AppMode::collage}));
    EXPECT_EQ(AppModes::shortcutHint(AppMode::collage), QStringLiteral("⌘4"));
    EXPECT_EQ(AppModes::systemImage(AppMode::combine), QStringLiteral("square.stack.3d.down.right"));
}

TEST(SharedValueTypesTest, ExportFormatFromFileExtension) {
    // Several spellings lead to one format: jpg and jpeg, tif and tiff, and heif as well as heic.
    // An unsupported or empty extension gives nullopt.
    const std::pair<const char*, std::optional<ExportFormat>> cases[] = {
        {"JPEG", ExportFormat::jpeg}, {"Jpg", ExportFormat::jpeg}, {"HEIF", ExportFormat::heic},
        {"tif", ExportFormat::tiff},  {"png", ExportFormat::png},  {"gif", std::nullopt},
        {"bmp", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& [extension, expected] : cases) {
        EXPECT_EQ(ExportFormats::fromFileExtension(QString::fromLatin1(extension)), expected) << extension;
    }
    for (ExportFormat format : allCases<ExportFormat>()) {
        // A new format is expected to support both alpha and quality unless these two conditions
        // name it as an exception.
        EXPECT_EQ(ExportFormats::supportsAlpha(format), format != ExportFormat::jpeg);
        EXPECT_EQ(ExportFormats::supportsQuality(format), format != ExportFormat::png && format != ExportFormat::tiff);
    }
    // The way back gives one fixed spelling, so a file read as .jpeg gets jpg.
    EXPECT_EQ(ExportFormats::fileExtension(ExportFormat::jpeg), QStringLiteral("jpg"));
    EXPECT_EQ(ExportFormats::fileExtension(ExportFormat::tiff), QStringLiteral("tiff"));
}

TEST(SharedValueTypesTest, ColourKeepsOutOfRangeComponents) {
    // Neither JSON nor QColor clamps to the range 0 to 1, so 1.5 and -0.2 must come back as they
    // went in.
    const RGBAColor odd{1.5, -0.2, 0.5, 2};
    const QJsonObject json = odd.toJson();
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact),
              QByteArray(R"({"alpha":2,"blue":0.5,"green":-0.2,"red":1.5})"));
    EXPECT_EQ(RGBAColor::fromJson(json), odd);
    const QColor color = odd.toQColor();
    // QColor stores such components with less precision than a double, hence the tolerance.
    EXPECT_NEAR(color.redF(), 1.5, 1e-3);
    EXPECT_NEAR(color.greenF(), -0.2, 1e-3);

    QJsonObject extra = json;
    extra.insert(QStringLiteral("name"), QStringLiteral("x"));
    EXPECT_EQ(RGBAColor::fromJson(extra), odd);
    QJsonObject missingAlpha = json;
    missingAlpha.remove(QStringLiteral("alpha"));
    // All four components are required; a missing alpha is not taken as opaque.
    EXPECT_EQ(RGBAColor::fromJson(missingAlpha), std::nullopt);
    // -0.0 and 0.0 compare equal although their bits differ, so the hash must not depend on the
    // sign of zero.
    EXPECT_EQ(qHash(RGBAColor{-0.0, 0, 0, 1}), qHash(RGBAColor{0.0, 0, 0, 1}));
}

TEST(SharedValueTypesTest, ExportOptionsCompareExactly) {
    const ExportOptions a{.format = ExportFormat::png,
                          .quality = 0.88,
                          .preserveTransparency = true,
                          .backgroundFillColor = RGBAColor::white(),
                          .pngQuantEnabled = false,
                          .pngQuantQuality = 0.85,
                          .webpLossless = false};
    ExportOptions b = a;
    EXPECT_EQ(a, b);
    // A difference of 0.000001 is enough to make the options unequal, as no tolerance applies.
    b.pngQuantQuality = 0.850001;
    EXPECT_NE(a, b);
    const EncodedImageResult jpeg{QByteArray("x"), std::nullopt, false, std::nullopt};
    EXPECT_FALSE(jpeg.baselineByteCount.has_value());
}
