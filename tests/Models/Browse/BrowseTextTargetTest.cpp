/*
 * Checks which text a pointer position picks from detected text, as a single word or a whole line,
 * with or without a selection rectangle. Without one the result must equal the layout's own hit
 * test. With one, only spans inside the rectangle may contribute, and a line that does not fit is
 * rebuilt from those spans. The fixtures place words at known x positions so that each expected
 * text follows from simple arithmetic.
 */
#include "Models/Browse/BrowseTextTarget.h"

#include <gtest/gtest.h>

namespace {

// Each span gets its own id but carries the id and rectangle of its line; the line id ties the
// words of one line together.
DetectedTextSpan span(const QString& text, QRectF rect, const DetectedTextLine& line,
                      std::optional<DetectedTextRange> range) {
    return DetectedTextSpan::make(QUuid::createUuid(), text, rect, line.id, line.rect, range);
}

// "foo, bar baz" on one line: foo 0…30, bar 50…80, baz 100…130 (x), y 0…20.
struct Fixture {
    DetectedTextLine line{QUuid::createUuid(), QStringLiteral("foo, bar baz"), {0, 0, 130, 20}};
    // A range is start and length in the line's text: bar begins at character 5, after the comma
    // and the space, and is 3 long.
    DetectedTextLayout layout{{line},
                              {span("foo", {0, 0, 30, 20}, line, DetectedTextRange{0, 3}),
                               span("bar", {50, 0, 30, 20}, line, DetectedTextRange{5, 3}),
                               span("baz", {100, 0, 30, 20}, line, DetectedTextRange{9, 3})}};
};

// Reduces a hit to its text, and no hit to an empty optional, so that the tables can hold plain
// strings.
std::optional<QString> textAt(const DetectedTextLayout& layout, QPointF point, bool wholeLine,
                              std::optional<QRectF> selection) {
    const auto hit = BrowseTextTarget::at(layout, point, wholeLine, selection);
    return hit ? std::optional(hit->text) : std::nullopt;
}

}  // namespace

TEST(BrowseTextTargetTest, WithoutSelectionItIsTheOrdinaryHit) {
    const Fixture f;
    for (const bool whole : {false, true}) {
        EXPECT_EQ(BrowseTextTarget::at(f.layout, {60, 10}, whole, std::nullopt), f.layout.hitTarget({60, 10}, whole));
    }
}

TEST(BrowseTextTargetTest, SelectionConfinesThePick) {
    const Fixture f;
    const QRectF all(-10, -10, 200, 50);
    // The right edge is -10 + 90 = 80, exactly where bar ends, so touching the edge still counts
    // as inside.
    const QRectF leftPart(-10, -10, 90, 50);  // foo and bar inside, baz outside
    const QRectF outerOnly(-10, -10, 40, 50);
    const std::tuple<QPointF, bool, QRectF, std::optional<QString>> cases[] = {
        {{60, 10}, false, all, QStringLiteral("bar")},
        {{150, 10}, false, leftPart, std::nullopt},              // outside the selection
        {{60, 10}, true, all, QStringLiteral("foo, bar baz")},   // whole line inside: the line itself
        {{60, 10}, true, leftPart, QStringLiteral("foo, bar")},  // the gap ", " is kept
        {{40, 10}, false, all, std::nullopt},                    // 10 px from the nearest word
        {{31, 10}, false, all, QStringLiteral("foo")},           // within 2 px
        {{110, 10}, false, leftPart, std::nullopt},              // outside the selection
        {{20, 10}, false, outerOnly, QStringLiteral("foo")},
    };
    // In the partial whole-line case the text runs from foo's start at 0 to bar's end at 5 + 3 =
    // 8, which cuts foo, bar out of the source with its comma. The selection test applies to the
    // point as well: x = 110 lies on baz, but beyond 80.
    for (const auto& [point, whole, selection, text] : cases) {
        EXPECT_EQ(textAt(f.layout, point, whole, selection), text) << point.x() << " " << whole;
    }
}

TEST(BrowseTextTargetTest, JoinsWithOneSpaceOverLettersAndNeverLeavesTheSelection) {
    const DetectedTextLine line{QUuid::createUuid(), QStringLiteral("foo bar baz"), {0, 0, 130, 20}};
    const DetectedTextLayout layout{{line},
                                    {span("foo", {0, 0, 30, 20}, line, DetectedTextRange{0, 3}),
                                     span("bar", {40, 0, 30, 20}, line, DetectedTextRange{4, 3}),
                                     span("baz", {100, 0, 30, 20}, line, DetectedTextRange{8, 3})}};
    // bar reaches out of the selection, so foo and baz join over the letters between them.
    const QRectF selection(-5, -5, 140, 30);
    // The right edge is 55, which cuts through bar at 40 to 70. Bar is left out entirely, not
    // shortened.
    const QRectF gapSelection(-5, -5, 60, 30);
    EXPECT_EQ(textAt(layout, {10, 10}, true, gapSelection), QStringLiteral("foo"));
    // Reusing the id keeps spans made from the other line attached to this one. At 200 wide it
    // sticks out of the selection, which ends at 135, so the whole-line answer is ruled out and
    // the words must be joined.
    const DetectedTextLine wide{line.id, QStringLiteral("foo bar baz"), {0, 0, 200, 20}};
    const DetectedTextLayout skipping{{wide},
                                      {span("foo", {0, 0, 30, 20}, line, DetectedTextRange{0, 3}),
                                       span("baz", {100, 0, 30, 20}, line, DetectedTextRange{8, 3})}};
    const auto hit = BrowseTextTarget::at(skipping, {10, 10}, true, QRectF(-5, -5, 140, 30));
    ASSERT_TRUE(hit);
    // The source between foo and baz holds the letters of bar, which is not among the picked
    // spans. Copying that stretch would return a word outside the pick, so one space stands in for
    // it.
    EXPECT_EQ(hit->text, QStringLiteral("foo baz"));
    // The rectangle is the union of the picked words, 0 to 30 and 100 to 130, not the wider line.
    EXPECT_EQ(hit->rect, QRectF(0, 0, 130, 20));
    // A span without a source range joins with one space.
    const DetectedTextLayout unranged{{wide},
                                      {span("foo", {0, 0, 30, 20}, line, std::nullopt),
                                       span("baz", {100, 0, 30, 20}, line, DetectedTextRange{8, 3})}};
    // With no range for foo there is no source stretch to copy, so the join cannot depend on the
    // line's text.
    EXPECT_EQ(textAt(unranged, {10, 10}, true, QRectF(-5, -5, 140, 30)), QStringLiteral("foo baz"));
    (void)selection;
}
