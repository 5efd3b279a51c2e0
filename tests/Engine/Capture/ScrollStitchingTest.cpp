/*
 * Feeds frames cut from known pages to a stitcher and checks the long image it builds. A frame
 * passed to append is placed against what is already held, then either extends the image at the
 * top or bottom, leaves its size alone, or is turned away; the returned update tells which. State
 * such as height, pieces, current and lost carries over between calls, so the order of the appends
 * is part of each case. Rendering joins the pieces, and comparing the result with the source page
 * shows which frame supplied which rows.
 */
#include "Engine/Capture/ScrollStitching.h"

#include "ScrollTestFrames.h"

#include <gtest/gtest.h>

namespace {

using ScrollTestFrames::noise;
using ScrollTestFrames::uniform;
using Update = ScrollStitcher::Update;

// 256 MiB, enough that the budget doesn't get in the way of the small frames used here.
constexpr std::int64_t roomy = std::int64_t(256) << 20;

ScrollStitcher makeStitcher(std::int64_t budget = roomy) {
    ScrollStitcher stitcher;
    stitcher.byteBudget = budget;
    return stitcher;
}

QImage rows(const QImage& image, int first, int count) { return image.copy(0, first, image.width(), count); }

// Column 0 lies outside every band, so a frame can carry its own mark without changing its signatures.
QImage marked(QImage frame, uchar mark) {
    for (int y = 0; y < frame.height(); ++y) frame.scanLine(y)[0] = mark;
    return frame;
}

// The limit is the budget divided by four bytes per pixel of a row, rounded down and capped at
// 65500. 128 MiB at width 2000 gives 16777 rows; 256 MiB would allow 67108 rows at width 1000 and
// is capped, while width 1025 gives 65472, just under the cap. Width 0 must give 0 instead of
// dividing.
TEST(ScrollStitchingTest, RowLimitFollowsBudgetAndWidth) {
    struct Case {
        std::int64_t budget;
        int width;
        int rows;
    };
    for (const Case c : {Case{std::int64_t(128) << 20, 2000, 16777}, Case{roomy, 1000, 65500}, Case{roomy, 1025, 65472},
                         Case{roomy, 0, 0}, Case{4000, 3, 333}}) {
        EXPECT_EQ(ScrollStitching::rowLimit(c.budget, c.width), c.rows) << c.budget << " " << c.width;
    }
}

TEST(ScrollStitchingTest, FirstFrameStartsTheLongImage) {
    auto stitcher = makeStitcher();
    EXPECT_EQ(ScrollStitching::append(stitcher, noise(320, 200, 1)), Update::added);
    EXPECT_EQ(stitcher.height, 200);
    EXPECT_EQ(stitcher.pieces.size(), 1U);
    EXPECT_EQ(stitcher.checkpoints.size(), 1U);
}

TEST(ScrollStitchingTest, UnusableFramesChangeNothing) {
    // The budget holds 199 rows, one fewer than the frame, so even a first frame is refused and
    // nothing is stored.
    auto tooTall = makeStitcher(320 * 4 * 199);
    EXPECT_EQ(ScrollStitching::append(tooTall, noise(320, 200, 1)), Update::limit);
    EXPECT_FALSE(tooTall.current);
    EXPECT_EQ(tooTall.height, 0);

    // A frame without width reaches the row-limit division: it is only not placed.
    auto empty = makeStitcher();
    EXPECT_EQ(ScrollStitching::append(empty, QImage()), Update::seeking);
    EXPECT_FALSE(empty.current);

    auto stitcher = makeStitcher();
    ASSERT_EQ(ScrollStitching::append(stitcher, noise(320, 200, 1)), Update::added);
    // A frame of another height isn't placed, but it doesn't mark the stitcher as lost either.
    EXPECT_EQ(ScrollStitching::append(stitcher, noise(320, 199, 1)), Update::seeking);
    EXPECT_FALSE(stitcher.lost);
    // A frame of the right size without any texture does set lost. Height and origin stay, so
    // stitching can go on from the last good frame.
    EXPECT_EQ(ScrollStitching::append(stitcher, uniform(320, 200, 128, 128, 128)), Update::seeking);
    EXPECT_TRUE(stitcher.lost);
    EXPECT_EQ(stitcher.height, 200);
    EXPECT_EQ(stitcher.current->origin, 0);
}

// Viewport 400, frames moved by 100: where the new frame takes over from the edge frame.
TEST(ScrollStitchingTest, CutsInTheMiddleOfTheOverlapMovedIntoTheSeams) {
    const QImage page = noise(320, 700, 3);
    QImage blankBand = page.copy();
    // Rows 100–299 blank in both frames leave seams only at reference rows 300–399.
    const QImage grey = uniform(320, 1, 128, 128, 128);
    for (int y = 100; y < 300; ++y) std::memcpy(blankBand.scanLine(y), grey.constScanLine(0), 320 * 4);
    struct Case {
        const char* name;
        const QImage& source;
        int edgeTop;
        int frameTop;
        int cutRow;    // long-image row where the new frame's rows begin
        int cutInNew;  // row of the new frame placed there
    };
    // In the first case the overlap is long-image rows 100 to 399, cut in the middle at 250, which
    // is row 150 of the new frame. Going up, the new frame supplies the rows before the cut
    // instead. In the third case the middle, 250, has no seam, so the cut moves to 300, the
    // nearest seam row.
    for (const Case c : {Case{"below", page, 100, 200, 250, 150}, Case{"above", page, 200, 100, 250, 250},
                         Case{"seams 300-399", blankBand, 0, 100, 300, 200}}) {
        auto stitcher = makeStitcher();
        ASSERT_EQ(ScrollStitching::append(stitcher, marked(rows(c.source, c.edgeTop, 400), 1)), Update::added);
        ASSERT_EQ(ScrollStitching::append(stitcher, marked(rows(c.source, c.frameTop, 400), 2)), Update::added)
            << c.name;
        EXPECT_EQ(stitcher.height, 500) << c.name;
        const QImage image = *ScrollStitching::render(stitcher, std::nullopt);
        ASSERT_EQ(image.height(), 500);
        const bool above = c.frameTop < c.edgeTop;
        for (int y = 0; y < 500; ++y) {
            // Below the edge the new frame owns the rows from the cut on, above it the rows before
            // the cut; comparing the two conditions covers both directions.
            const uchar expected = (y < c.cutRow) == above ? 2 : 1;
            ASSERT_EQ(image.constScanLine(y)[0], expected) << c.name << " row " << y;
        }
        // Checks the row of the new frame that touches the cut: the first one after it going down,
        // the last one before it going up.
        const int newRow = above ? c.cutRow - 1 : c.cutRow;
        const int sourceRow = c.frameTop + (above ? c.cutInNew - 1 : c.cutInNew);
        // The first pixel carries the mark and is left out, which leaves 319 pixels to compare
        // with the page.
        EXPECT_EQ(std::memcmp(image.constScanLine(newRow) + 4, c.source.constScanLine(sourceRow) + 4, 319 * 4), 0)
            << c.name;
    }
}

TEST(ScrollStitchingTest, SeamCutTable) {
    struct Case {
        int delta, first, last, cut;
    };
    // The cut is counted in rows of the edge frame. A delta of 100 leaves rows 100 to 399 in
    // common with their middle at 250; seams 300 to 399 push that up to 300, and seams 100 to 200
    // pull it down to 200.
    for (const Case c :
         {Case{100, 100, 399, 250}, Case{-100, 0, 299, 150}, Case{100, 300, 399, 300}, Case{100, 100, 200, 200}}) {
        EXPECT_EQ(ScrollStitching::seamCut(400, c.delta, c.first, c.last), c.cut);
    }
}

TEST(ScrollStitchingTest, GrowthPastTheRowLimitKeepsEverything) {
    const QImage page = noise(320, 900, 5);
    // Room for exactly 650 rows: the frame at 250 ends at row 650 and still fits, the one at 251
    // would need one row more.
    auto stitcher = makeStitcher(std::int64_t(320) * 4 * 650);
    ASSERT_EQ(ScrollStitching::append(stitcher, rows(page, 0, 400)), Update::added);
    ASSERT_EQ(ScrollStitching::append(stitcher, rows(page, 200, 400)), Update::added);
    EXPECT_EQ(ScrollStitching::append(stitcher, rows(page, 250, 400)), Update::added);
    EXPECT_EQ(ScrollStitching::append(stitcher, rows(page, 251, 400)), Update::limit);
    EXPECT_EQ(stitcher.height, 650);
    // The refused frame doesn't become the current one, so later frames are still placed from
    // origin 250.
    EXPECT_EQ(stitcher.current->origin, 250);
    // Page rows 100 to 499 are already inside the long image, so the frame is followed without
    // growth even though the limit was reached.
    EXPECT_EQ(ScrollStitching::append(stitcher, rows(page, 100, 400)), Update::tracking);
}

TEST(ScrollStitchingTest, CandidatesThatDisagreeGiveNoPlace) {
    // The same rows twice in the long image: top and bottom place the frame at different origins.
    const QImage block = noise(320, 300, 6);
    const QImage filler = noise(320, 300, 7);
    QImage page = *ImageIOHelper::makeImage(320, 1200);
    for (int y = 0; y < 1200; ++y) {
        const QImage& from = (y / 300) % 2 == 0 ? block : filler;
        std::memcpy(page.scanLine(y), from.constScanLine(y % 300), 320 * 4);
    }
    auto stitcher = makeStitcher();
    for (int top = 0; top <= 800; top += 100)
        ASSERT_EQ(ScrollStitching::append(stitcher, rows(page, top, 400)), Update::added);
    stitcher.lost = true;
    // Page rows 0 to 399 and 600 to 999 are identical, so origins 0 and 600 fit equally well, and
    // guessing one could put later rows in the wrong place.
    EXPECT_EQ(ScrollStitching::append(stitcher, rows(page, 0, 400)), Update::seeking);
}

TEST(ScrollStitchingTest, RendersFullSizeUnlessAskedSmaller) {
    auto stitcher = makeStitcher();
    // Without a first frame there is nothing to render, and the result is empty.
    EXPECT_FALSE(ScrollStitching::render(stitcher, std::nullopt));
    const QImage frame = noise(320, 200, 1);
    ScrollStitching::append(stitcher, frame);
    EXPECT_EQ(*ScrollStitching::render(stitcher, std::nullopt), frame);
    // The size is an upper bound, so a larger one doesn't enlarge the image.
    EXPECT_EQ(*ScrollStitching::render(stitcher, QSizeF(1000, 1000)), frame);
    // Width is the tighter bound: 200 rows times 100/320 gives 62.5.
    EXPECT_EQ(ScrollStitching::render(stitcher, QSizeF(100, 1000))->size(), QSize(100, 63));  // 62.5 rounds up
    // Each side is kept at one pixel at least, so a tiny bound still gives a valid image.
    EXPECT_EQ(ScrollStitching::render(stitcher, QSizeF(0.1, 0.1))->size(), QSize(1, 1));
}

TEST(ScrollStitchingTest, PreviewComesFromTheDownscaledStrips) {
    const QImage page = noise(320, 900, 5);
    auto stitcher = makeStitcher();
    // Set before the first append, so the strips are made as the pieces arrive. 80 is a quarter of
    // the frame width, hence the heights divided by 4 below.
    ScrollStitching::setPreviewWidth(stitcher, 80);
    ScrollStitching::append(stitcher, rows(page, 0, 400));
    ScrollStitching::append(stitcher, rows(page, 200, 400));
    ASSERT_EQ(stitcher.previewPieces.size(), stitcher.pieces.size());
    for (std::size_t i = 0; i < stitcher.pieces.size(); ++i) {
        EXPECT_EQ(stitcher.previewPieces[i].width(), 80);
        EXPECT_EQ(stitcher.previewPieces[i].height(), stitcher.pieces[i].height() / 4);
    }
    // Frames at 0 and 200 make 600 rows, which is 150 at a quarter of the size.
    EXPECT_EQ(ScrollStitching::render(stitcher, QSizeF(80, 1000))->size(), QSize(80, 150));
    // Changing the width later also rebuilds the strips of pieces already held.
    ScrollStitching::setPreviewWidth(stitcher, 160);
    EXPECT_EQ(stitcher.previewPieces.front().width(), 160);
}

TEST(ScrollStitchingTest, ReplaceEdgeRefusesToRemoveMoreRowsThanHeld) {
    auto stitcher = makeStitcher();
    ScrollStitching::append(stitcher, noise(320, 200, 1));
    const QImage before = stitcher.pieces.front();
    // One row more than the 200 held: the call must fail before it touches any piece.
    EXPECT_FALSE(ScrollStitching::replaceEdge(stitcher, true, 201, noise(320, 10, 2)));
    ASSERT_EQ(stitcher.pieces.size(), 1U);
    EXPECT_EQ(stitcher.pieces.front(), before);
}

TEST(ScrollStitchingTest, ASettledFrameAtAnEdgeRewritesTheRowsOfATornOne) {
    const ScrollTestFrames::Page page;
    struct Case {
        const char* name;
        int start, to;
    };
    // Moving from 0 to 20 leaves the lowest 20 body rows stale; moving up from 300 to 280 leaves
    // the top 20 stale, just under the header.
    for (const Case c : {Case{"down", 0, 20}, Case{"down further", 200, 230}, Case{"up", 300, 280}}) {
        SCOPED_TRACE(c.name);
        auto stitcher = makeStitcher();
        ASSERT_EQ(ScrollStitching::append(stitcher, page.frameAt(c.start)), Update::added);
        ASSERT_EQ(ScrollStitching::append(stitcher, page.tornFrameAt(c.to, c.start)), Update::added);
        const auto longImage = [&page](int from, int to) { return page.longImage(from, to); };
        // The stale rows made it into the long image: the fault this guards against.
        ASSERT_NE(*ScrollStitching::render(stitcher, std::nullopt), longImage(c.start, c.to));

        // The frame hasn't moved since the torn one, so the update is stationary although rows at
        // the edge are rewritten.
        EXPECT_EQ(ScrollStitching::append(stitcher, page.frameAt(c.to)), Update::stationary);
        EXPECT_EQ(*ScrollStitching::render(stitcher, std::nullopt), longImage(c.start, c.to));
        // The same settled frame again changes nothing.
        const auto revision = stitcher.revision;
        EXPECT_EQ(ScrollStitching::append(stitcher, page.frameAt(c.to)), Update::stationary);
        // An unchanged revision shows that the rewrite happens only when the rows differ.
        EXPECT_EQ(stitcher.revision, revision);
        // And the long image goes on from the rewritten edge.
        const int further = c.to > c.start ? c.to + 25 : c.to - 25;
        EXPECT_EQ(ScrollStitching::append(stitcher, page.frameAt(further)), Update::added);
        EXPECT_EQ(*ScrollStitching::render(stitcher, std::nullopt), longImage(c.start, further));
    }
}

}  // namespace
