#include "Models/Recognition/DetectedTextLayout.h"

#include <gtest/gtest.h>

namespace {

// One line at (100, 100, 300, 20) with the words "alpha" (100…160) and "beta" (200…250).
struct Fixture {
    DetectedTextLine line{QUuid::createUuid(), QStringLiteral("alpha beta"), {100, 100, 300, 20}};
    DetectedTextSpan alpha = DetectedTextSpan::make(QUuid::createUuid(), QStringLiteral("alpha"), {100, 100, 60, 20},
                                                    line.id, line.rect, DetectedTextRange{0, 5});
    DetectedTextSpan beta = DetectedTextSpan::make(QUuid::createUuid(), QStringLiteral("beta"), {200, 100, 50, 20},
                                                   line.id, line.rect, DetectedTextRange{6, 4});
    DetectedTextLayout layout{{line}, {alpha, beta}};
};

std::optional<QString> textAt(const DetectedTextLayout& layout, QPointF point, bool wholeLine) {
    const auto hit = layout.hitTarget(point, wholeLine);
    return hit ? std::optional(hit->text) : std::nullopt;
}

}  // namespace

TEST(DetectedTextLayoutTest, HitTargets) {
    const Fixture f;
    const std::tuple<QPointF, bool, std::optional<QString>> cases[] = {
        {{98, 110}, false, QStringLiteral("alpha")},        // 2 px left of the span
        {{97.5, 110}, false, std::nullopt},                 // 2.5 px: outside span and line
        {{166, 110}, false, QStringLiteral("alpha")},       // between words, 6 px from alpha
        {{262, 110}, false, QStringLiteral("alpha beta")},  // 12 px from every word
        {{260, 110}, false, QStringLiteral("beta")},        // 10 px counts
        {{120, 110}, true, QStringLiteral("alpha beta")},   // whole lines win over spans
        {{120, 98}, false, QStringLiteral("alpha")},        // grown min edge included
        {{120, 122}, false, std::nullopt},                  // grown max edge excluded
    };
    for (const auto& [point, wholeLine, text] : cases) {
        EXPECT_EQ(textAt(f.layout, point, wholeLine), text) << point.x() << "," << point.y();
    }
    const auto hit = f.layout.hitTarget({120, 110}, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rect, f.line.rect);  // not grown
}

TEST(DetectedTextLayoutTest, SmallestAndEarliestWin) {
    const DetectedTextLine outer{QUuid::createUuid(), QStringLiteral("outer"), {0, 0, 400, 100}};
    const DetectedTextLine inner{QUuid::createUuid(), QStringLiteral("inner"), {50, 20, 100, 20}};
    const DetectedTextLine twin{QUuid::createUuid(), QStringLiteral("twin"), {50, 20, 100, 20}};
    const DetectedTextLayout nested{{outer, inner, twin}, {}};
    EXPECT_EQ(textAt(nested, {60, 30}, true), QStringLiteral("inner"));
    // A line without spans is hit as a whole even when spans are preferred.
    EXPECT_EQ(textAt(nested, {300, 80}, false), QStringLiteral("outer"));

    // Spans are tried before lines, so a span outside every line still hits.
    const DetectedTextSpan stray = DetectedTextSpan::make(QUuid::createUuid(), QStringLiteral("stray"),
                                                          {500, 500, 20, 10}, outer.id, outer.rect, std::nullopt);
    EXPECT_EQ(textAt(DetectedTextLayout{{outer}, {stray}}, {505, 505}, false), QStringLiteral("stray"));
    EXPECT_EQ(stray.glyphRect, stray.rect);
}

TEST(DetectedTextLayoutTest, MatchingRectsNeedAQuarterOrFourPixels) {
    const DetectedTextSpan span = DetectedTextSpan::make(QUuid::createUuid(), QStringLiteral("word"), {0, 0, 100, 20},
                                                         QUuid::createUuid(), {0, 0, 100, 20}, std::nullopt);
    const DetectedTextLayout layout{{}, {span}};
    const std::pair<QRectF, std::size_t> cases[] = {
        {{90, 0, 10, 20}, 1}, {{100, 20, -10, -20}, 1},  // standardised first
        {{97, 0, 3, 20}, 0},  {{-10, -10, 1, 50}, 0},    // under 2 pixels wide
        {{50, 10, 2, 2}, 0},                             // 2 × 2 is enough to ask, too small to cover
        {{50, 10, 4, 4}, 1},  {{100, 0, 10, 20}, 0},     // touching only
    };
    for (const auto& [selection, count] : cases) {
        EXPECT_EQ(layout.matchingRects(selection, false).size(), count) << selection.x() << "," << selection.width();
    }
    EXPECT_EQ(layout.matchingRects({0, 0, 500, 500}, true).size(), 0u);  // no lines
}

TEST(DetectedTextLayoutTest, AllRectsAndEmptyLayout) {
    const Fixture f;
    EXPECT_EQ(f.layout.allRects(true), std::vector<QRectF>{f.line.rect});
    EXPECT_EQ(f.layout.allRects(false), (std::vector<QRectF>{f.alpha.rect, f.beta.rect}));
    const DetectedTextLayout& none = DetectedTextLayout::empty();
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.hitTarget({0, 0}, false));
    EXPECT_TRUE(none.matchingRects({0, 0, 100, 100}, false).empty());
    EXPECT_TRUE(none.allRects(true).empty());
    EXPECT_FALSE(f.layout.isEmpty());
    EXPECT_EQ(f.layout, Fixture(f).layout);
}
