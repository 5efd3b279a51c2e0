/*
 * Checks what a pointer position means on a collage canvas: a junction, a divider, an overlay's
 * rim, a cell or nothing. Layouts come from the template catalogue and are scaled into a content
 * rectangle. Targets overlap, so the order of precedence matters as much as the distances, and an
 * overlay hides the dividers and junctions beneath it.
 */
#include "Models/Collage/CollageCanvasHitTesting.h"
#include "Models/Collage/CollageTemplateCatalog.h"

#include <gtest/gtest.h>

using namespace CollageCanvasHitTesting;

namespace {

// An unknown id gives the default template, so a misspelt name shows up as wrong targets and not
// as a failed lookup.
const CollageTemplate& templateNamed(const QString& id) {
    for (const CollageTemplate& t : CollageTemplateCatalog::allTemplates()) {
        if (t.id == id) return t;
    }
    return CollageTemplateCatalog::defaultTemplate();
}

// Turns the variant into text, so one table can hold expectations of different target types and a
// failure prints readably.
std::string describe(const std::optional<HoverTarget>& target) {
    if (!target) return "none";
    return std::visit(
        [](const auto& t) -> std::string {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, VertexTarget>) return "vertex " + std::to_string(t.id);
            if constexpr (std::is_same_v<T, EdgeTarget>) return "edge " + t.id.toStdString();
            if constexpr (std::is_same_v<T, OverlayBorderTarget>) return "border " + std::to_string(t.cellIndex);
            if constexpr (std::is_same_v<T, CellTarget>) return "cell " + std::to_string(t.index);
            return "?";
        },
        *target);
}

}  // namespace

TEST(CollageCanvasHitTestingTest, PriorityAndTolerances) {
    // c4_2x2 in a 400 × 400 view without margin: junction at (200, 200), spacing 20.
    const CollageLayoutGraph grid = templateNamed(QStringLiteral("c4_2x2")).layout;
    const CanvasMetrics metrics{QRectF(0, 0, 400, 400), 20, 16};
    // c3_center_circle: circle of radius 100 at (200, 200) over two halves split at x = 200.
    const CollageLayoutGraph circle = templateNamed(QStringLiteral("c3_center_circle")).layout;
    struct Case {
        const char* name;
        const CollageLayoutGraph* layout;
        CanvasMetrics metrics;
        QPointF point;
        std::string expected;
    };
    // The first point is 6 from the vertical divider and 10 from the junction, yet the junction
    // wins. With spacing 20 a divider reaches 0.65 × 20 = 13, so 12 away hits. With spacing 4 that
    // would be only 2.6, so the minimum of 7.5 applies: 7 away hits and 9 does not.
    const Case cases[] = {
        {"junction beats a nearer divider", &grid, metrics, {206, 192}, "vertex 2"},
        {"divider within 0.65 × spacing", &grid, metrics, {212, 100}, "edge 1_2"},
        {"divider tolerance at least 7.5", &grid, {QRectF(0, 0, 400, 400), 4, 16}, {207, 100}, "edge 1_2"},
        {"beyond the divider tolerance: the cell", &grid, {QRectF(0, 0, 400, 400), 4, 16}, {209, 100}, "cell 1"},
        {"inside a cell", &grid, metrics, {100, 100}, "cell 0"},
        {"outside the content", &grid, {QRectF(24, 24, 352, 352), 20, 16}, {10, 10}, "none"},
        {"5 outside the circle: its rim", &circle, metrics, {200 - 105, 200}, "border 2"},
        {"5 inside the circle: its rim", &circle, metrics, {200 - 95, 200}, "border 2"},
        {"7 inside: the overlay cell", &circle, metrics, {200 - 93, 200}, "cell 2"},
        {"divider hidden under the overlay", &circle, metrics, {200, 150}, "cell 2"},
        {"divider outside the overlay", &circle, metrics, {200, 50}, "edge 1_2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(hitTestTarget(*c.layout, c.metrics, c.point)), c.expected) << c.name;
    }
    // A gap between cells hits no cell.
    EXPECT_FALSE(hitCellIndex(grid, metrics, {200, 100}));
    // The centre lies on the split between the halves, but the overlay covers it and has no gap
    // there.
    EXPECT_EQ(hitCellIndex(circle, metrics, {200, 200}), 2);
    // The full radius of 100 counts on each side; the spacing does not shrink an overlay.
    EXPECT_EQ(cellBoundingBox(circle, metrics, 2), QRectF(100, 100, 200, 200));
    // On a side of 6 the rectangle starts at 2.4 and is still 4 long, so it ends at 6.4, past the
    // side itself.
    EXPECT_EQ(innerRect({6, 6}, 50), QRectF(2.4, 2.4, 4, 4));
}

TEST(CollageCanvasHitTestingTest, JunctionUnderAnOverlayNeverTakesTheClick) {
    // c5_grid_circle: the grid's junction at the centre lies under the circle.
    const CollageLayoutGraph layout = templateNamed(QStringLiteral("c5_grid_circle")).layout;
    const CanvasMetrics metrics{QRectF(0, 0, 400, 400), 20, 16};
    // The point is under 3 from the junction, well within the reach seen above, so only the
    // overlay can explain the result.
    EXPECT_EQ(describe(hitTestTarget(layout, metrics, {202, 202})), "cell 4");
}
