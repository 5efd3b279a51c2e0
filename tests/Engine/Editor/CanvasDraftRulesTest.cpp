/*
 * Checks the rules that turn a pointer drag into an annotation: the rectangle it spans, when a
 * counter or magnifier takes its size or pointer from the drag, and whether the finished draft is
 * large enough to keep. The rules are called directly with plain values, without a canvas or
 * events. Values on and just beside each limit fix which side the limit itself belongs to.
 */
#include "Engine/Editor/CanvasDraftRules.h"

#include <gtest/gtest.h>

using namespace AnnotationKinds;
using namespace CanvasDraftRules;

namespace {

AnnotationItem item(AnnotationKind kind) { return {QUuid::createUuid(), std::move(kind), std::nullopt}; }

TEST(CanvasDraftRulesTest, SpannedRectanglesAreStandardisedAndSquaredKeepingDirection) {
    EXPECT_EQ(spannedRect({10, 10}, {4, 30}, false), QRectF(4, 10, 6, 20));
    // The longer side wins: the drag is 6 left and 20 down, so the square is 20 wide and runs left
    // from x 10 to -10.
    EXPECT_EQ(spannedRect({10, 10}, {4, 30}, true), QRectF(-10, 10, 20, 20));
    EXPECT_EQ(spannedRect({10, 10}, {30, -5}, true), QRectF(10, -10, 20, 20));
}

TEST(CanvasDraftRulesTest, CounterAndMagnifierThresholds) {
    EXPECT_FALSE(counterFollowsPointer(20, 18));  // 1.15 × 18 = 20.7
    EXPECT_TRUE(counterFollowsPointer(21, 18));
    EXPECT_FALSE(counterFollowsPointer(8, 4));  // at least 8
    EXPECT_TRUE(counterFollowsPointer(8.01, 4));
    EXPECT_EQ(draggedMagnifierRadius(5, 85), 85);
    EXPECT_EQ(draggedMagnifierRadius(9.99, 85), 85);
    // Below 10 the drag counts as a click and the default 85 stays; from 10 on the distance is the
    // radius, held between 32 and 420.
    EXPECT_EQ(draggedMagnifierRadius(10, 85), 32);
    EXPECT_EQ(draggedMagnifierRadius(20, 85), 32);
    EXPECT_EQ(draggedMagnifierRadius(150, 85), 150);
    EXPECT_EQ(draggedMagnifierRadius(600, 85), 420);
}

TEST(CanvasDraftRulesTest, CommittedDraftsNeedSize) {
    struct Case {
        const char* name;
        AnnotationItem draft;
        bool valid;
    };
    // Both sides must reach 4, so 4 × 3 fails, while -5 × -5 passes because direction does not
    // matter. Lines go by length: the ruler has no width at all.
    const Case cases[] = {
        {"shape 4 × 4", item(Shape{QRectF(0, 0, 4, 4)}), true},
        {"shape 3.9 wide", item(Shape{QRectF(0, 0, 3.9, 40)}), false},
        {"negative shape", item(Shape{QRectF(10, 10, -5, -5)}), true},
        {"blur 4 × 3", item(BlurErase{QRectF(0, 0, 4, 3)}), false},
        {"spotlight", item(Spotlight{QRectF(0, 0, 40, 40)}), true},
        {"one-point stroke", item(Freehand{{QPointF(1, 1)}}), false},
        {"two-point highlighter", item(Highlighter{{QPointF(1, 1), QPointF(9, 1)}}), true},
        {"arrow 3.9", item(ArrowLine{QPointF(0, 0), QPointF(3.9, 0)}), false},
        {"ruler 4", item(Ruler{QPointF(0, 0), QPointF(0, 4)}), true},
        {"counter always", item(Counter{}), true},
        {"magnifier always", item(Magnifier{}), true},
        {"text always", item(Text{}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(isValidCommittedDraft(c.draft), c.valid) << c.name;
}

}  // namespace
