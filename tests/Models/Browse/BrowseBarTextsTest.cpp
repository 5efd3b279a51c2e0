/*
 * Checks the small texts and flags of the browsing bars: width class, counts, positions, titles
 * and slideshow intervals. The functions are called with plain numbers, so the cases mainly pin
 * down limits and wording.
 */
#include "Models/Browse/BrowseBarTexts.h"

#include <gtest/gtest.h>

using namespace BrowseBarTexts;

namespace {

TEST(BrowseBarTextsTest, WideFlag) {
    // Zero counts as wide although it is below the 540 threshold; any real width under it, even
    // 0.5, is narrow.
    EXPECT_TRUE(isTopBarWide(0));
    EXPECT_FALSE(isTopBarWide(539));
    EXPECT_TRUE(isTopBarWide(540));
    EXPECT_FALSE(isTopBarWide(0.5));
}

TEST(BrowseBarTextsTest, StatusAndPositionTexts) {
    struct Case {
        QString actual;
        QString expected;
    };
    // A selection is mentioned from two images on. viewerPosition prints its number as given,
    // while fullscreenPosition takes an index from zero and adds one, raising -1 of 0 to "1 / 1".
    // A lone image is not marked as picked. The collage title stops at 9, and the menu suffix
    // needs both the flag and more than one image.
    const Case cases[] = {
        {folderCounts(120, 0), QStringLiteral("120 images")},
        {folderCounts(120, 1), QStringLiteral("120 images")},
        {folderCounts(12000, 2), QStringLiteral("12000 images · 2 selected")},
        {viewerPosition(2, 3, true), QStringLiteral("2 / 3 (picked)")},
        {viewerPosition(7, 12, false), QStringLiteral("7 / 12")},
        {fullscreenPosition(2, 12, 0), QStringLiteral("3 / 12")},
        {fullscreenPosition(-1, 0, 0), QStringLiteral("1 / 1")},
        {fullscreenPosition(0, 1, 0), QStringLiteral("1 / 1")},
        {fullscreenPosition(1, 5, 5), QStringLiteral("2 / 5 (picked)")},
        {fullscreenPosition(0, 1, 3), QStringLiteral("1 / 1")},
        {combineTitle(1), QStringLiteral("Combine")},
        {combineTitle(12), QStringLiteral("Combine(12)")},
        {collageTitle(12), QStringLiteral("Collage(9)")},
        {tileMenuCountSuffix(3, true), QStringLiteral(" (3)")},
        {tileMenuCountSuffix(3, false), QString()},
        {tileMenuCountSuffix(1, true), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(BrowseBarTextsTest, SlideshowIntervalsInWholeSeconds) {
    EXPECT_EQ(slideshowTooltip(false, 3), QStringLiteral("Slideshow (3 s)"));
    // Fractions are cut off and not rounded, so 2.95 reads as 2.
    EXPECT_EQ(slideshowTooltip(false, 2.95), QStringLiteral("Slideshow (2 s)"));
    EXPECT_EQ(slideshowTooltip(true, 3), QStringLiteral("Pause Slideshow"));
    EXPECT_EQ(intervalMenuTitle(2.5), QStringLiteral("Slideshow Interval (now 2 s)"));
    // 2.95 shows as 2 but checks the 3-second item; 7 checks none.
    struct Check {
        double current;
        // Indexed in step with intervalChoices, so it needs an entry for each choice.
        std::array<bool, 3> checked;
    };
    // Matching allows a small difference: 2.05 still checks the first item, but 2.1 is already too
    // far from it.
    const Check checks[] = {{3, {false, true, false}},
                            {2.95, {false, true, false}},
                            {2.05, {true, false, false}},
                            {7, {false, false, false}},
                            {2.1, {false, false, false}}};
    for (const Check& c : checks) {
        for (size_t i = 0; i < intervalChoices.size(); ++i) {
            EXPECT_EQ(isIntervalChecked(c.current, intervalChoices[i]), c.checked[i]) << c.current << " vs " << i;
        }
    }
}

}  // namespace
