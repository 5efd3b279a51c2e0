/*
 * Checks the stored forms of capture settings: a region record's JSON and the exact raw strings
 * behind several enumerations. Decoding is strict on both sides, so malformed JSON or a slightly
 * different title gives an empty optional instead of a guessed value.
 */
#include "Models/Settings/AppAppearanceMode.h"
#include "Models/Capture/CaptureRegionRecord.h"
#include "Models/Settings/SettingsTab.h"
#include "Models/Capture/WindowCaptureShadowStyle.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(CaptureRegionRecordTest, JsonRoundTripAndStrictDecoding) {
    const CaptureRegionRecord record{1, QRectF(0.25, 0.1, 0.5, 0.4)};
    EXPECT_EQ(CaptureRegionRecord::fromJsonData(R"({"displayID": 1, "normalizedRect": [[0.25, 0.1], [0.5, 0.4]]})"),
              record);
    EXPECT_EQ(CaptureRegionRecord::fromJson(record.toJson()), record);
    // The rectangle is written as an origin pair and a size pair. QJsonObject keeps its keys
    // sorted, so the text is stable enough to compare byte for byte.
    EXPECT_EQ(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"displayID":1,"normalizedRect":[[0.25,0.1],[0.5,0.4]]})"));

    for (const char* bad : {
             R"({"displayID": 1, "normalizedRect": {"x": 0, "y": 0, "width": 1, "height": 1}})",
             R"({"displayID": 1})",
             R"({"normalizedRect": [[0, 0], [1, 1]]})",
             R"({"displayID": "1", "normalizedRect": [[0, 0], [1, 1]]})",
             R"({"displayID": 1, "normalizedRect": [[0, 0]]})",
             R"({"displayID": 1, "normalizedRect": [[0, "0"], [1, 1]]})",
             R"([1, [[0, 0], [1, 1]]])",
             "not json",
         }) {
        EXPECT_FALSE(CaptureRegionRecord::fromJsonData(bad).has_value()) << bad;
    }
}

TEST(CaptureRegionRecordTest, EqualityIsExactAndIncludesDisplay) {
    const CaptureRegionRecord a{1, QRectF(0.25, 0.1, 0.5, 0.4)};
    EXPECT_NE(a, (CaptureRegionRecord{2, a.normalizedRect}));
    // QRectF's own == is approximate and would accept a difference of 1e-15, so the record has to
    // compare the coordinates exactly.
    EXPECT_NE(a, (CaptureRegionRecord{1, QRectF(0.25, 0.1, 0.5, 0.4 + 1e-15)}));
}

TEST(CaptureEnumerationsTest, RawTitlesAreExact) {
    EXPECT_EQ(fromRaw<WindowCaptureShadowStyle>(QStringLiteral("保留阴影（透明边缘）")),
              WindowCaptureShadowStyle::withTransparentShadow);
    // Only the parentheses differ: ASCII here, full-width in the real title.
    EXPECT_FALSE(fromRaw<WindowCaptureShadowStyle>(QStringLiteral("保留阴影(透明边缘)")).has_value());
    EXPECT_TRUE(WindowCaptureShadowStyles::includesShadow(WindowCaptureShadowStyle::withTransparentShadow));
    EXPECT_FALSE(WindowCaptureShadowStyles::includesShadow(WindowCaptureShadowStyle::tightNoShadow));

    EXPECT_EQ(fromRaw<AppAppearanceMode>(QStringLiteral("深色")), AppAppearanceMode::dark);
    // The raw value is the displayed title, so the enumerator's name is not accepted.
    EXPECT_FALSE(fromRaw<AppAppearanceMode>(QStringLiteral("dark")).has_value());
    EXPECT_EQ(AppAppearanceModes::colorScheme(AppAppearanceMode::light), ColorScheme::light);
    // Following the system means there is no fixed scheme to report.
    EXPECT_FALSE(AppAppearanceModes::colorScheme(AppAppearanceMode::system).has_value());

    const auto tabs = allCases<SettingsTab>();
    // Fatal, because tabs[3] below would read out of range on a shorter list.
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(rawValue(tabs[3]), QStringLiteral("关于"));
    EXPECT_EQ(SettingsTabs::systemImage(SettingsTab::shortcuts), QStringLiteral("command"));
}
