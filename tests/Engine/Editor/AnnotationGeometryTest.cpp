/*
 * Checks the geometry behind selecting and editing annotations: hit tests, bounds, handle
 * positions, handle drags, angle snapping, translation and the search for the topmost hit. The
 * functions take an item and return a value or a changed copy, so a test can drag the same item
 * repeatedly from its starting state. Many cases come in pairs just inside and just outside a
 * limit, which pins the limit itself.
 */
#include "Engine/Editor/AnnotationGeometry.h"

#include "Models/ExactEquality.h"
#include "Models/RectMath.h"

#include <gtest/gtest.h>

using namespace AnnotationKinds;
namespace G = AnnotationGeometry;

namespace {

AnnotationItem item(AnnotationKind kind) { return AnnotationItem{QUuid::createUuid(), std::move(kind), std::nullopt}; }

struct HitCase {
    const char* name;
    AnnotationKind kind;
    QPointF point;
    double tolerance;
    bool hits;
};

constexpr RGBAColor clear{0, 0, 0, 0};
constexpr RGBAColor halfFill{1, 0, 0, 0.5};
// This alpha still counts as unfilled in the hit test, so a click in the middle of such a shape
// misses, while halfFill makes the inside hit.
constexpr RGBAColor barelyFill{1, 0, 0, 0.05};

template <typename T>
T kindOf(const AnnotationItem& item) {
    // std::get throws if the item holds another kind, so a drag or translation that changed the
    // kind would fail the test.
    return std::get<T>(item.kind);
}

void expectPoint(QPointF actual, QPointF expected, const char* what) {
    // The tolerance absorbs rounding from sines, cosines and square roots in snapped points.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

}  // namespace

TEST(AnnotationGeometryTest, HitReachPerKind) {
    const ArrowLine straight{.start = {0, 0}, .end = {160, 0}, .strokeWidth = 4};
    const Shape rect{.rect = {0, 0, 200, 100}, .strokeWidth = 2, .fillColor = clear};
    const Shape ellipse{
        .rect = {0, 0, 200, 100}, .shapeKind = ShapeKind::ellipse, .strokeWidth = 2, .fillColor = clear};
    // Each kind turns the tolerance into its own reach. The counter of radius 10 with tolerance 5
    // hits at 12.5 and misses at 13, the blur region stops about 4 outside its frame despite a
    // tolerance of 10, and a stroke 10 wide reaches 11 from its segment. Arrows and rulers keep a
    // minimum reach even at tolerance 0. Rectangular frames exclude their right edge: 12 wide plus
    // 6 ends at 18, and x = 18 misses.
    const HitCase cases[] = {
        {"arrow within reach 12", straight, {80, 11}, 0, true},
        {"arrow beyond reach", straight, {80, 13}, 0, false},
        {"arrow with tolerance 20", straight, {80, 19}, 20, true},
        {"bent arrow at its middle",
         ArrowLine{.end = {160, 0}, .bendOffset = {0, 40}, .strokeWidth = 4},
         {80, 40},
         0,
         true},
        {"bent arrow on the chord",
         ArrowLine{.end = {160, 0}, .bendOffset = {0, 40}, .strokeWidth = 4},
         {80, 0},
         0,
         false},
        {"unfilled rectangle band", rect, {100, 3}, 6, true},
        {"unfilled rectangle inside", rect, {100, 50}, 6, false},
        {"filled rectangle inside",
         Shape{.rect = {0, 0, 200, 100}, .strokeWidth = 2, .fillColor = halfFill},
         {100, 50},
         6,
         true},
        {"fill alpha 0.05 is unfilled",
         Shape{.rect = {0, 0, 200, 100}, .strokeWidth = 2, .fillColor = barelyFill},
         {100, 50},
         6,
         false},
        {"narrow unfilled rectangle hits inside", Shape{.rect = {0, 0, 12, 100}, .strokeWidth = 2}, {6, 50}, 6, true},
        {"max edge of outset frame excluded", Shape{.rect = {0, 0, 12, 100}, .strokeWidth = 2}, {18, 50}, 6, false},
        {"ellipse centre", ellipse, {100, 50}, 6, false},
        {"ellipse outline", ellipse, {100, 2}, 6, true},
        {"small spotlight centre", Spotlight{.rect = {0, 0, 30, 30}}, {15, 15}, 0, true},
        {"large spotlight centre", Spotlight{.rect = {0, 0, 300, 300}}, {150, 150}, 0, false},
        {"large spotlight band", Spotlight{.rect = {0, 0, 300, 300}}, {5, 150}, 0, true},
        {"single-point stroke", Freehand{.points = {{10, 10}}, .strokeWidth = 4}, {10, 13.9}, 0, true},
        {"single-point stroke beyond width", Freehand{.points = {{10, 10}}, .strokeWidth = 4}, {10, 14.1}, 0, false},
        {"empty stroke", Highlighter{.strokeWidth = 40}, {0, 0}, 50, false},
        {"stroke segment reach", Highlighter{.points = {{0, 0}, {100, 0}}, .strokeWidth = 10}, {50, 11}, 0, true},
        {"stroke segment beyond", Highlighter{.points = {{0, 0}, {100, 0}}, .strokeWidth = 10}, {50, 11.1}, 0, false},
        {"counter badge", Counter{.center = {50, 50}, .radius = 10}, {50, 62.5}, 5, true},
        {"counter beyond badge", Counter{.center = {50, 50}, .radius = 10}, {50, 63}, 5, false},
        {"counter tail", Counter{.center = {0, 0}, .tailTip = QPointF(100, 0), .radius = 10}, {80, 5.5}, 0, true},
        {"counter tail beyond",
         Counter{.center = {0, 0}, .tailTip = QPointF(100, 0), .radius = 10},
         {80, 5.6},
         0,
         false},
        {"blur region outset", BlurErase{.rect = {0, 0, 50, 50}}, {-3.9, 10}, 10, true},
        {"blur region beyond outset", BlurErase{.rect = {0, 0, 50, 50}}, {-4.1, 10}, 10, false},
        {"round magnifier without border",
         Magnifier{.center = {0, 0}, .radius = 40, .borderWidth = 10},
         {0, 42},
         4,
         true},
        {"round magnifier beyond", Magnifier{.center = {0, 0}, .radius = 40, .borderWidth = 10}, {0, 42.1}, 4, false},
        {"square magnifier corner",
         Magnifier{.center = {0, 0}, .radius = 40, .isRoundedRect = true},
         {-41.9, -41.9},
         4,
         true},
        {"square magnifier max edge",
         Magnifier{.center = {0, 0}, .radius = 40, .isRoundedRect = true},
         {42, 0},
         4,
         false},
        {"ruler reach 12", Ruler{.start = {0, 0}, .end = {100, 0}}, {50, 12}, 0, true},
        {"ruler beyond", Ruler{.start = {0, 0}, .end = {100, 0}}, {50, 12.1}, 0, false},
        {"ruler past its end", Ruler{.start = {0, 0}, .end = {100, 0}}, {111, 0}, 0, true},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(G::hitTest(item(c.kind), c.point, c.tolerance), c.hits) << c.name;
    }
}

TEST(AnnotationGeometryTest, TextHitsItsBoxAndPointer) {
    // The tip is level with the middle of the box, 34.4 / 2 = 17.2, so the distance to the pointer
    // is simply the vertical offset from 17.2.
    const Text text{.origin = {0, 0}, .fontSize = 20, .pointerTip = QPointF(200, 17.2)};
    const QRectF box = G::textBox(text).boxRect;  // 36 × 34.4
    // y = 5 is 12.2 away from the pointer's line, beyond its reach of 10, so this hit must come
    // from the box, whose reach ends about 4 outside its edge.
    EXPECT_TRUE(G::hitTest(item(text), {box.right() + 3.9, 5}, 10));
    EXPECT_FALSE(G::hitTest(item(text), {box.right() + 4.1, 40}, 10));
    EXPECT_TRUE(G::hitTest(item(text), {150, 17.2 + 9.9}, 10));  // along the pointer
    EXPECT_FALSE(G::hitTest(item(text), {150, 17.2 + 10.1}, 10));
}

TEST(AnnotationGeometryTest, BoundsPerKind) {
    // The margin depends on kind and stroke. A shape stroked 20 wide grows by half of that, 10,
    // but one stroked 2 wide grows by 4, not 1. An arrow grows by 28 at width 10 and by 14 at
    // width 2, and its bend counts: 30 + 28 = 58 is the lower edge. A counter's tail tip adds 6,
    // giving 106 − 40 = 66. Rectangles with negative sizes are normalised first, and a stroke
    // without points has an empty rectangle at the origin.
    const std::pair<AnnotationKind, QRectF> cases[] = {
        {ArrowLine{.start = {0, 0}, .end = {100, 0}, .bendOffset = {0, 30}, .strokeWidth = 10}, {-28, -28, 156, 86}},
        {ArrowLine{.start = {0, 0}, .end = {100, 0}, .strokeWidth = 2}, {-14, -14, 128, 28}},
        {Shape{.rect = {100, 100, -50, -50}, .strokeWidth = 20}, {40, 40, 70, 70}},
        {Shape{.rect = {0, 0, 10, 10}, .strokeWidth = 2}, {-4, -4, 18, 18}},
        {Counter{.center = {50, 50}, .radius = 10}, {40, 40, 20, 20}},
        {Counter{.center = {50, 50}, .tailTip = QPointF(100, 50), .radius = 10}, {40, 40, 66, 20}},
        {Freehand{.strokeWidth = 40}, {0, 0, 0, 0}},
        {Highlighter{.points = {{0, 0}, {10, 20}}, .strokeWidth = 4}, {-6, -6, 22, 32}},
        {BlurErase{.rect = {10, 10, -10, -10}}, {0, 0, 10, 10}},
        {Magnifier{.center = {0, 0}, .radius = 40, .borderWidth = 5}, {-45, -45, 90, 90}},
        {Spotlight{.rect = {0, 0, 30, 40}}, {0, 0, 30, 40}},
        {Ruler{.start = {100, 50}, .end = {0, 0}}, {-14, -14, 128, 78}},
    };
    for (const auto& [kind, expected] : cases) {
        const QRectF bounds = G::boundingRect(item(kind));
        // QRectF's own comparison is fuzzy, so the exact helper is used. EXPECT_TRUE cannot print
        // the rectangle, hence the message built by hand.
        EXPECT_TRUE(ExactEquality::same(bounds, expected)) << kind.index() << ": " << bounds.x() << "," << bounds.y()
                                                           << " " << bounds.width() << "×" << bounds.height();
    }
    const Text text{.origin = {0, 0}, .fontSize = 20, .pointerTip = QPointF(100, 100)};
    // The pointer tip gets a margin of 6, so 100 becomes 106, while the box side at the origin
    // gets none.
    EXPECT_TRUE(ExactEquality::same(G::boundingRect(item(text)), QRectF(0, 0, 106, 106)));
}

TEST(AnnotationGeometryTest, HandleIdsAndPositions) {
    using K = AnnotationHandleKind;
    // The bend handle sits at the chord's midpoint plus the bend offset: (50, 0) + (0, 20).
    // Rectangle corners are numbered clockwise from the top left after normalising. A counter
    // without a tail offers its pointer handle just below the badge, at 50 + 10 + 2 = 62, and with
    // a tail the handle moves to the tip. Freehand strokes have no handles.
    const std::pair<AnnotationKind, std::vector<AnnotationHandle>> cases[] = {
        {ArrowLine{.start = {0, 0}, .end = {100, 0}, .bendOffset = {0, 20}},
         {{0, {0, 0}, K::standard}, {1, {100, 0}, K::standard}, {2, {50, 20}, K::bend}}},
        {Shape{.rect = {10, 20, -10, -20}},
         {{0, {0, 0}, K::standard}, {1, {10, 0}, K::standard}, {2, {10, 20}, K::standard}, {3, {0, 20}, K::standard}}},
        {Counter{.center = {50, 50}, .radius = 10}, {{0, {50, 62}, K::pointer}}},
        {Counter{.center = {50, 50}, .tailTip = QPointF(1, 2), .radius = 10}, {{0, {1, 2}, K::pointer}}},
        {Freehand{.points = {{1, 1}, {2, 2}}}, {}},
        {Magnifier{.center = {100, 100}, .radius = 30}, {{0, {130, 100}, K::standard}, {1, {100, 70}, K::pointer}}},
        {Ruler{.start = {1, 2}, .end = {3, 4}}, {{0, {1, 2}, K::standard}, {1, {3, 4}, K::standard}}},
    };
    for (const auto& [kind, expected] : cases) EXPECT_EQ(G::handles(item(kind)), expected) << kind.index();

    // Empty text, size 20: box 36 × 34.4 without background, 48 × 42.4 with it.
    const auto expectHandles =
        [](const std::vector<AnnotationHandle>& actual, const std::vector<AnnotationHandle>& expected) {
        // ASSERT leaves the lambda on a size mismatch, which keeps the loop from indexing past the
        // shorter list.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].id, expected[i].id);
            EXPECT_EQ(actual[i].kind, expected[i].kind);
            expectPoint(actual[i].position, expected[i].position, "text handle");
        }
    };
    // The width handle is halfway down the right edge, 34.4 / 2 = 17.2. Without a background there
    // is no pointer handle.
    expectHandles(G::handles(item(Text{.fontSize = 20})), {{1, {36, 17.2}, K::resizeWidth}});
    expectHandles(G::handles(item(Text{.fontSize = 20, .showBackground = true})),
                  {{0, {24, 42.4}, K::pointer}, {1, {48, 21.2}, K::resizeWidth}});
    // A pointer that is already set carries handle 0 at its tip instead of at the bottom centre of
    // the box.
    EXPECT_EQ(G::handles(item(Text{.fontSize = 20, .showBackground = true, .pointerTip = QPointF(90, 90)})).front(),
              (AnnotationHandle{0, {90, 90}, K::pointer}));
}

TEST(AnnotationGeometryTest, CornerDragsKeepTheOppositeCorner) {
    struct Case {
        qint64 handle;
        QPointF to;
        bool shift;
        QRectF expected;
    };
    const QRectF start(0, 0, 100, 50);
    // The corner opposite the dragged one is the anchor. Each side is at least 8, measured from
    // the anchor: handle 0 at (90, 45) leaves 10 × 5, so the height becomes 8 and the top moves to
    // 50 − 8 = 42. With shift the longer side wins, so 50 × 20 becomes a square of 50 that extends
    // in the direction of the drag.
    const Case cases[] = {
        {2, {0, 0}, false, {0, 0, 8, 8}},            // onto the anchor: minimum size
        {2, {-30, -20}, false, {-30, -20, 30, 20}},  // past the anchor: flipped
        {2, {50, 20}, true, {0, 0, 50, 50}},        {2, {-50, 20}, true, {-50, 0, 50, 50}},
        {0, {90, 45}, false, {90, 42, 10, 8}},      {0, {95, 45}, false, {92, 42, 8, 8}},
        {1, {10, 10}, false, {0, 10, 10, 40}},      {3, {10, 10}, false, {10, 0, 90, 10}},
        {7, {10, 10}, false, {10, 0, 90, 10}},  // unknown numbers act as 3
    };
    for (const Case& c : cases) {
        // The three kinds with a rectangle must follow the same drag rules.
        for (const AnnotationKind& kind :
             {AnnotationKind{Shape{.rect = start}}, AnnotationKind{BlurErase{.rect = start}},
              AnnotationKind{Spotlight{.rect = start}}}) {
            const AnnotationItem dragged = G::updatingHandle(item(kind), c.handle, c.to, c.shift);
            const QRectF rect = std::visit(
                [](const auto& k) {
                // Kinds without a rect member compile to the empty rectangle below, which equals
                // none of the expected results.
                if constexpr (requires { k.rect; }) return k.rect;
                return QRectF();
                },
                dragged.kind);
            EXPECT_TRUE(ExactEquality::same(rect, c.expected))
                << c.handle << " → " << rect.x() << "," << rect.y() << " " << rect.width() << "×" << rect.height();
        }
    }
}

TEST(AnnotationGeometryTest, ArrowAndRulerDrags) {
    const AnnotationItem arrow = item(ArrowLine{.start = {0, 0}, .end = {100, 0}});
    // The bend offset is measured from the chord's midpoint (50, 0). Below 7 it falls back to
    // zero, which makes it easy to straighten an arrow again.
    EXPECT_EQ(kindOf<ArrowLine>(G::updatingHandle(arrow, 2, {50, 6.9}, false)).bendOffset, QPointF(0, 0));
    EXPECT_EQ(kindOf<ArrowLine>(G::updatingHandle(arrow, 2, {50, 7}, false)).bendOffset, QPointF(0, 7));

    // Shift turns the end about the start to the nearest step, from 1.7° to 0°, and keeps the
    // dragged length, so x becomes slightly more than 100.
    const QPointF snapped = kindOf<ArrowLine>(G::updatingHandle(arrow, 1, {100, 3}, true)).end;
    expectPoint(snapped, {std::hypot(100, 3), 0}, "end snapped to the horizontal");
    // This point is just 0.92 from the start and is kept as it is, although its angle of about 49°
    // would otherwise snap to 45°.
    EXPECT_EQ(kindOf<ArrowLine>(G::updatingHandle(arrow, 1, {0.6, 0.7}, true)).end, QPointF(0.6, 0.7));
    // Dragging the start pivots about the end at (100, 0): the offset (−50, 49) has an angle of
    // about 135.6° and snaps to 135°.
    const QPointF startSnapped = kindOf<ArrowLine>(G::updatingHandle(arrow, 0, {50, 49}, true)).start;
    expectPoint(startSnapped,
                QPointF(100, 0) + std::hypot(50, 49) * QPointF(std::cos(M_PI * 3 / 4), std::sin(M_PI * 3 / 4)),
                "start snapped about the end to 135°");
    // An arrow has handles 0 to 2. Another number must return the item unchanged.
    EXPECT_EQ(G::updatingHandle(arrow, 3, {5, 5}, false), arrow);

    const AnnotationItem ruler = item(Ruler{.start = {0, 0}, .end = {0, 100}});
    expectPoint(kindOf<Ruler>(G::updatingHandle(ruler, 1, {3, 100}, true)).end, {0, std::hypot(3, 100)}, "ruler end");
    EXPECT_EQ(kindOf<Ruler>(G::updatingHandle(ruler, 0, {3, 4}, false)).start, QPointF(3, 4));
    EXPECT_EQ(G::updatingHandle(ruler, 5, {3, 4}, false), ruler);
}

TEST(AnnotationGeometryTest, SnapRoundsHalfStepsAwayFromZero) {
    // 7.5° lies halfway between 0° and 15°: away from zero means 15°.
    const double half = M_PI / 24;
    const QPointF up = G::snapPoint({100 * std::cos(half), 100 * std::sin(half)}, {0, 0});
    expectPoint(up, {100 * std::cos(M_PI / 12), 100 * std::sin(M_PI / 12)}, "+7.5°");
    // The negative side tells the rounding rules apart: rounding halves upwards would turn −7.5°
    // into 0° and still pass the positive case.
    const QPointF down = G::snapPoint({100 * std::cos(-half), 100 * std::sin(-half)}, {0, 0});
    expectPoint(down, {100 * std::cos(-M_PI / 12), 100 * std::sin(-M_PI / 12)}, "−7.5°");
}

TEST(AnnotationGeometryTest, CounterTextAndMagnifierDrags) {
    const AnnotationItem counter = item(Counter{.center = {0, 0}, .tailTip = QPointF(50, 0), .radius = 20});
    // A tail dropped within radius + 3 of the centre is removed: 20 + 3 = 23 still removes it and
    // 23.01 keeps it. Handle number 9 is treated like 0 here.
    EXPECT_EQ(kindOf<Counter>(G::updatingHandle(counter, 0, {23, 0}, false)).tailTip, std::nullopt);
    EXPECT_EQ(kindOf<Counter>(G::updatingHandle(counter, 9, {23.01, 0}, false)).tailTip, QPointF(23.01, 0));

    const AnnotationItem text =
        item(Text{.origin = {100, 100}, .fontSize = 20, .showBackground = true, .pointerTip = QPointF(300, 300)});
    // The width is the pointer's x less the origin's x, with a minimum of 60: 110 − 100 = 10
    // becomes 60, and 300 − 100 gives 200.
    EXPECT_EQ(kindOf<Text>(G::updatingHandle(text, 1, {110, 0}, false)).maxWidth, 60);
    EXPECT_EQ(kindOf<Text>(G::updatingHandle(text, 1, {300, 0}, false)).maxWidth, 200);
    // With a background the empty text's box is 48 wide, so it ends at x = 148. A tip dropped 3
    // beyond that edge is removed, and one dropped 4 beyond it stays.
    const AnnotationItem dropped = G::updatingHandle(text, 0, {100 + 48 + 3, 120}, false);
    EXPECT_EQ(kindOf<Text>(dropped).pointerTip, std::nullopt);
    expectPoint(G::handles(dropped).front().position, {124, 142.4}, "pointer handle back at the bottom");
    EXPECT_EQ(kindOf<Text>(G::updatingHandle(text, 0, {100 + 48 + 4, 120}, false)).pointerTip, QPointF(152, 120));

    AnnotationItem loupe = item(Magnifier{.center = {0, 0}, .radius = 85});
    // The radius follows the distance from the centre but is held between 24 and 600 here.
    EXPECT_EQ(kindOf<Magnifier>(G::updatingHandle(loupe, 0, {1000, 0}, false)).radius, 600);
    EXPECT_EQ(kindOf<Magnifier>(G::updatingHandle(loupe, 0, {0, 0}, false)).radius, 24);
    EXPECT_EQ(G::updatingHandle(loupe, 1, {500, 500}, false), loupe);
    // A radius already above 600 is not cut back by a drag: the upper limit is then the current
    // radius, so 1000 gives 700.
    std::get<Magnifier>(loupe.kind).radius = 700;
    EXPECT_EQ(kindOf<Magnifier>(G::updatingHandle(loupe, 0, {1000, 0}, false)).radius, 700);
    // With a source id set, the same drag reaches 1000, past the limit that applied before. The
    // drag must also keep both ids, or the link to the source would be lost.
    loupe.magnifierSourceID = QUuid::createUuid();
    const AnnotationItem linked = G::updatingHandle(loupe, 0, {1000, 0}, false);
    EXPECT_EQ(kindOf<Magnifier>(linked).radius, 1000);
    EXPECT_EQ(linked.magnifierSourceID, loupe.magnifierSourceID);
    EXPECT_EQ(linked.id, loupe.id);
}

TEST(AnnotationGeometryTest, TranslationMovesPositionsOnly) {
    const QPointF d(5, -3);
    const AnnotationItem text =
        G::translated(item(Text{.origin = {1, 1}, .maxWidth = 80, .pointerTip = QPointF(10, 10)}), d);
    EXPECT_EQ(kindOf<Text>(text).origin, QPointF(6, -2));
    EXPECT_EQ(kindOf<Text>(text).pointerTip, QPointF(15, 7));
    EXPECT_EQ(kindOf<Text>(text).maxWidth, 80);
    EXPECT_EQ(kindOf<Counter>(G::translated(item(Counter{.center = {0, 0}}), d)).tailTip, std::nullopt);
    // The bend offset is relative to the chord, so it must stay put while both ends move. Shifting
    // it as well would change the arrow's curve.
    const ArrowLine arrow = kindOf<ArrowLine>(G::translated(item(ArrowLine{.end = {10, 0}, .bendOffset = {0, 4}}), d));
    EXPECT_EQ(arrow.start, d);
    EXPECT_EQ(arrow.end, QPointF(15, -3));
    EXPECT_EQ(arrow.bendOffset, QPointF(0, 4));
    EXPECT_EQ(kindOf<Freehand>(G::translated(item(Freehand{.points = {{1, 1}, {2, 2}}}), d)).points,
              (std::vector<QPointF>{{6, -2}, {7, -1}}));
    // The negative width survives, so translation does not normalise the rectangle.
    EXPECT_EQ(kindOf<Spotlight>(G::translated(item(Spotlight{.rect = {0, 0, -4, 4}}), d)).rect, QRectF(5, -3, -4, 4));
}

TEST(AnnotationGeometryTest, TopmostHitSearchesFromTheEnd) {
    // The fills matter: both probes lie 25 or more from any edge, where an unfilled shape would
    // not be hit. The distant ruler comes last, so the search from the end has to pass over a miss
    // before it finds a shape.
    const std::vector<AnnotationItem> items{item(Shape{.rect = {0, 0, 100, 100}, .fillColor = halfFill}),
                                            item(Shape{.rect = {50, 50, 100, 100}, .fillColor = halfFill}),
                                            item(Ruler{.start = {500, 0}, .end = {600, 0}})};
    // (75, 75) lies in both shapes and the later one wins, while (25, 25) lies in the first alone.
    EXPECT_EQ(G::topmostHit(items, {75, 75}, 0), 1u);
    EXPECT_EQ(G::topmostHit(items, {25, 25}, 0), 0u);
    EXPECT_EQ(G::topmostHit(items, {300, 300}, 0), std::nullopt);
}
