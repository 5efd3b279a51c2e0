/*
 * Checks how image rows become signatures and how two sets of rows are matched into a vertical
 * shift. The first tests look at the rows alone: five-bit colour hashes per band, zero for blank
 * rows, and contrast words on request. The others send two images through matchImages, which
 * builds rows for both with the same contrast setting and hands them to the matcher. A match holds
 * the shift and the first and last seam rows, counted in the reference; an empty result means that
 * no place was certain enough.
 */
#include "Engine/Capture/ScrollRowMatcher.h"

#include "ScrollTestFrames.h"

#include <gtest/gtest.h>

namespace {

using ScrollTestFrames::noise;
using ScrollTestFrames::stack;
using ScrollTestFrames::uniform;

// Both makeRows results are dereferenced unchecked, so the images must be ones that rows can be
// made from. An empty optional from here therefore comes from the match itself.
std::optional<ScrollMatch> matchImages(const QImage& reference, const QImage& frame, bool contrast = false) {
    return ScrollRowMatcher::match(*ScrollRowMatcher::makeRows(reference, contrast),
                                   *ScrollRowMatcher::makeRows(frame, contrast));
}

QImage rows(const QImage& image, int first, int count) { return image.copy(0, first, image.width(), count); }

// The expected value is 64-bit FNV-1a over 21 columns of three channels. For the colour 200, 10,
// 100 the bytes fed in are 25, 1 and 12, so swapping channels or keeping more bits gives another
// hash.
TEST(ScrollRowMatcherTest, SignatureHashesRedGreenBlueFiveBitsInThatOrder) {
    std::uint64_t expected = 0xcbf29ce484222325ULL;
    for (int i = 0; i < 21; ++i) {
        for (const std::uint64_t byte : {200 >> 3, 10 >> 3, 100 >> 3}) expected = (expected ^ byte) * 0x100000001b3ULL;
    }
    const auto made = ScrollRowMatcher::makeRows(uniform(300, 2, 200, 10, 100), false);
    ASSERT_TRUE(made);
    // In a uniform image the bands see the same colours, so one expected hash serves both rows of
    // each band.
    for (const auto& band : made->bands) EXPECT_EQ(band, std::vector<std::uint64_t>(2, expected));
    EXPECT_TRUE(made->contrast[0].empty());
}

// The blank rule spans all 63 channel values of a band, so a strongly coloured uniform row is not blank.
TEST(ScrollRowMatcherTest, RowIsBlankWhenItsChannelValuesSpanTwelveOrLess) {
    struct Case {
        uchar r, g, b;
        bool blank;
    };
    // Green alone sits on the limit: 100 to 112 spans 12 and is blank, 100 to 113 spans 13 and is
    // not.
    for (const Case c :
         {Case{128, 128, 128, true}, Case{100, 112, 106, true}, Case{100, 113, 106, false}, Case{200, 10, 10, false}}) {
        const auto made = ScrollRowMatcher::makeRows(uniform(90, 1, c.r, c.g, c.b), true);
        ASSERT_TRUE(made);
        // Zero is the signature that marks a blank row.
        EXPECT_EQ(made->bands[1][0] == 0, c.blank) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        // Neighbouring columns are equal in a uniform row, so its contrast word is zero even where
        // the row isn't blank.
        EXPECT_EQ(made->contrast[1][0], 0U);
    }
}

TEST(ScrollRowMatcherTest, ContrastWordPutsFirstPairInTopBits) {
    // Band 0 reads squeezed columns 4–24; at width 72 each column is its own source column.
    QImage image = uniform(72, 1, 100, 100, 100);
    image.setPixelColor(5, 0, QColor(200, 200, 200));   // pair 0 rises, pair 1 falls
    image.setPixelColor(24, 0, QColor(109, 109, 109));  // last pair: d = 9
    const auto made = ScrollRowMatcher::makeRows(image, true);
    ASSERT_TRUE(made);
    // 21 columns form 20 pairs of two bits each, 40 bits in all, so pair 0 sits at bit 38 and pair
    // 1 at bit 36. A rise is coded 1 and a fall 2; the rise of 9 in the last pair lands in the
    // lowest bits.
    EXPECT_EQ(made->contrast[0][0], (std::uint64_t(1) << 38) | (std::uint64_t(2) << 36) | 1U);
}

TEST(ScrollRowMatcherTest, FrameAgainstItselfIsIdenticalWithSeamsEndingPastTheLastRow) {
    const QImage frame = noise(320, 400, 7);
    // The last seam is 400 here, one past row 399, whereas a moved frame reports the last row that
    // really matches.
    EXPECT_EQ(matchImages(frame, frame), (ScrollMatch{0, 0, 400}));
}

TEST(ScrollRowMatcherTest, UniformGreyFrameAgainstTexturedReferenceHasNoPlace) {
    const QImage textured = noise(320, 400, 7);
    EXPECT_FALSE(matchImages(textured, uniform(320, 400, 128, 128, 128), true));
    EXPECT_FALSE(matchImages(uniform(320, 400, 128, 128, 128), textured, true));
}

// A positive delta means the frame shows content further down. The limit is 300 of 400 rows: a
// move of 300 still leaves 100 common rows and is found, a move of 301 leaves 99 and is not.
TEST(ScrollRowMatcherTest, MovedContentGivesDeltaUntilThreeQuartersOfTheHeight) {
    const QImage page = noise(320, 1200, 9);
    const QImage reference = rows(page, 400, 400);
    struct Case {
        int move;
        bool found;
    };
    for (const Case c :
         {Case{100, true}, Case{-100, true}, Case{300, true}, Case{-290, true}, Case{301, false}, Case{-320, false}}) {
        const auto found = matchImages(reference, rows(page, 400 + c.move, 400));
        ASSERT_EQ(found.has_value(), c.found) << c.move;
        if (!found) continue;
        EXPECT_EQ(found->delta, c.move);
        // Reference row y appears in the frame at y - delta. Moving by 100 leaves reference rows
        // 100 to 399 in common, moving by -100 leaves rows 0 to 299.
        EXPECT_EQ(found->seamFirst, std::max(0, c.move));
        EXPECT_EQ(found->seamLast, std::min(399, 399 + c.move));
    }
}

TEST(ScrollRowMatcherTest, FixedBarsNeitherVoteNorCount) {
    const QImage header = noise(320, 60, 1);
    const QImage footer = noise(320, 60, 2);
    const QImage body = noise(320, 800, 3);
    const auto found = matchImages(stack(header, body, 100, 280, footer), stack(header, body, 150, 280, footer));
    ASSERT_TRUE(found);
    // The body fills rows 60 to 339 of both images and moves by 50, so its common part starts at
    // reference row 110. The bars match at shift 0, yet neither pull the delta there nor widen the
    // seams.
    EXPECT_EQ(*found, (ScrollMatch{50, 110, 339}));
}

// Grey page with one textured block at rows 110 on; the frame shows the page 100 rows further down.
TEST(ScrollRowMatcherTest, FewOrBunchedAgreeingRowsAreRejectedDespiteAClearWinner) {
    struct Case {
        int blockRows;
        bool farMismatch;  // ten rows far from the block that differ
        bool found;
    };
    const QImage grey = uniform(320, 1, 128, 128, 128);
    for (const Case c : {Case{20, false, true}, Case{5, false, false}, Case{20, true, false}}) {
        QImage page = *ImageIOHelper::makeImage(320, 500);
        for (int y = 0; y < 500; ++y) std::memcpy(page.scanLine(y), grey.constScanLine(0), 320 * 4);
        const QImage block = noise(320, c.blockRows, 21);
        for (int y = 0; y < c.blockRows; ++y) std::memcpy(page.scanLine(110 + y), block.constScanLine(y), 320 * 4);
        // The copy is taken before the far rows are written, so page and frame can be given
        // different noise below.
        QImage frame = rows(page, 100, 400);
        if (c.farMismatch) {
            const QImage far = noise(320, 20, 22);
            for (int y = 0; y < 10; ++y) {
                std::memcpy(page.scanLine(300 + y), far.constScanLine(y), 320 * 4);
                // Page row 300 lies at frame row 200 under the true shift of 100, so these ten
                // textured rows face each other and disagree. The block's 20 rows still agree, but
                // no longer suffice.
                std::memcpy(frame.scanLine(200 + y), far.constScanLine(10 + y), 320 * 4);
            }
        }
        const auto found = matchImages(rows(page, 0, 400), frame);
        ASSERT_EQ(found.has_value(), c.found) << c.blockRows << " " << c.farMismatch;
        if (found) {
            // Only the textured block yields seams, rows 110 to 129 for 20 block rows; the grey
            // rows around it agree too but don't extend them.
            EXPECT_EQ(*found, (ScrollMatch{100, 110, 109 + c.blockRows}));
        }
    }
}

TEST(ScrollRowMatcherTest, RepeatingRowsAreAmbiguous) {
    const QImage tile = noise(320, 40, 4);
    QImage page = *ImageIOHelper::makeImage(320, 800);
    for (int y = 0; y < 800; ++y) std::memcpy(page.scanLine(y), tile.constScanLine(y % 40), 320 * 4);
    // With a period of 40 rows, a move of 100 looks the same as 20, 60 or 140, so no single shift
    // can win.
    EXPECT_FALSE(matchImages(rows(page, 0, 400), rows(page, 100, 400)));
}

// Each replaced row gets a seed of its own, so the new rows match neither the old ones nor each
// other. The deep copy keeps the caller's image unchanged.
QImage withNewRows(const QImage& image, int first, int count) {
    QImage changed = image.copy();
    for (int y = first; y < first + count; ++y) {
        std::memcpy(changed.scanLine(y), noise(image.width(), 1, std::uint32_t(1000 + y)).constScanLine(0),
                    std::size_t(changed.bytesPerLine()));
    }
    return changed;
}

TEST(ScrollRowMatcherTest, FewChangedRowsStandStillOnlyWhenEqualRowsSpreadOverAllQuarters) {
    const QImage textured = noise(320, 400, 5);
    EXPECT_EQ(matchImages(textured, withNewRows(textured, 200, 5)), (ScrollMatch{0, 0, 400}));

    // Texture fills only the upper 200 rows and the rest is blank, so a single changed row is
    // enough to lose the match. The null footer has height 0 and adds no rows.
    const QImage upperTextured = stack(rows(textured, 0, 200), uniform(320, 200, 128, 128, 128), 0, 200, QImage());
    EXPECT_FALSE(matchImages(upperTextured, withNewRows(upperTextured, 100, 1)));
}

TEST(ScrollRowMatcherTest, ShiftedColoursMatchThroughContrastWordsOnly) {
    // Channels kept within 0…240 so adding 8 never clips: hashes change, contrast words do not.
    QImage reference = noise(320, 400, 9);
    for (int y = 0; y < 400; ++y) {
        uchar* p = reference.scanLine(y);
        for (int i = 0; i < 320 * 4; ++i) p[i] = (i % 4 == 3) ? 255 : uchar(p[i] * 240 / 255);
    }
    QImage frame = stack(rows(reference, 60, 340), noise(320, 60, 11), 0, 60, QImage());
    for (int y = 0; y < 340; ++y) {
        uchar* p = frame.scanLine(y);
        // Adding 8 raises each five-bit value by exactly one, so every hash changes, while
        // differences between neighbouring columns stay as they were.
        for (int i = 0; i < 320 * 4; ++i) p[i] = (i % 4 == 3) ? 255 : uchar(p[i] + 8);
    }
    const auto found = matchImages(reference, frame, true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->delta, 60);
    EXPECT_FALSE(matchImages(reference, frame, false));
}

}  // namespace
