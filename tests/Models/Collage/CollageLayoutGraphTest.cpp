/*
 * Checks the collage layout graph, in which cells are polygons over shared vertices and circular
 * or shaped overlays lie on top. Some tests build graphs by hand or through fromRects and build,
 * then look at the numbering, border constraints and divider groups that result. Others take a
 * catalogue template's layout, ask it which edges and junctions can be dragged on a canvas, and
 * apply moves. Each move returns a new graph and leaves its source as it was, so one layout serves
 * as the baseline for several moves. Coordinates inside a graph run from 0 to 1, while the drag
 * queries answer in canvas points.
 */
#include "Models/Collage/CollageLayoutGraph.h"
#include "Models/Collage/CollageTemplateCatalog.h"

#include <gtest/gtest.h>

namespace {

using Constraint = CollageVertexConstraint;

// An unknown id records a non-fatal failure and yields the default template, so the returned
// reference is valid and the caller can run on to its end.
const CollageTemplate& templateNamed(const QString& id) {
    for (const CollageTemplate& t : CollageTemplateCatalog::allTemplates()) {
        if (t.id == id) return t;
    }
    ADD_FAILURE() << id.toStdString();
    return CollageTemplateCatalog::defaultTemplate();
}

// The id must exist in the graph, because the lookup result is dereferenced without a check. The
// vertex comes back as a copy, so it may be taken from a temporary graph.
CollageVertex vertexOf(const CollageLayoutGraph& graph, int id) { return *graph.vertex(id); }

}  // namespace

TEST(CollageLayoutGraphTest, CellIndicesAndVertexLookup) {
    CollageLayoutGraph graph;
    EXPECT_TRUE(graph.cellIndices().isEmpty());
    // Cell 2 appears twice and cell 1 belongs to an overlay. The expected 0, 1, 2 shows that
    // polygon and overlay cells are joined, duplicates dropped and the result sorted.
    graph.polygons = {{2, {}}, {0, {}}, {2, {}}};
    graph.overlays = {{1, CollageOverlayShape::heart, {0.5, 0.5}, 0.2}};
    EXPECT_EQ(graph.cellIndices(), (QList<int>{0, 1, 2}));

    // Both vertices have id 1. The one at position 1 wins although position 0 also matches, so the
    // lookup tries the id as a list position before it searches.
    graph.vertices = {{1, 0.1, 0, Constraint::free, {}, {}}, {1, 0.2, 0, Constraint::free, {}, {}}};
    EXPECT_EQ(graph.vertex(1)->x, 0.2);  // the index matches
    // Id 5 lies beyond the two entries, so no position can match and the search from the front
    // decides.
    graph.vertices = {{5, 0.1, 0, Constraint::free, {}, {}}, {5, 0.2, 0, Constraint::free, {}, {}}};
    EXPECT_EQ(graph.vertex(5)->x, 0.1);  // the first found
    EXPECT_FALSE(graph.vertex(-1));
    EXPECT_FALSE(graph.vertex(7));

    CollageVertex a{0, 0.5, 0.5, Constraint::free, {}, {}};
    CollageVertex b = a;
    // A group of 0 is a real group and differs from having none, so equality has to compare the
    // optional and not just its number.
    b.rowGroup = 0;
    EXPECT_NE(a, b);
    CollageLayoutGraph twoOverlays;
    twoOverlays.overlays = {{0, CollageOverlayShape::circle, {0.5, 0.5}, 0.2},
                            {1, CollageOverlayShape::heart, {0.5, 0.5}, 0.2}};
    // The same two overlays in another order make a different graph, so list order is part of
    // equality.
    CollageLayoutGraph swapped = twoOverlays;
    std::swap(swapped.overlays[0], swapped.overlays[1]);
    EXPECT_NE(twoOverlays, swapped);
}

TEST(CollageLayoutGraphTest, FromRectsSharesCornersAndGroupsDividers) {
    // One full-height cell on the left and two stacked cells on the right. The T-junction at (0.5,
    // 0.5) is a corner of the right cells but lies in the middle of the left cell's side.
    const CollageLayoutGraph graph =
        CollageLayoutGraph::fromRects({QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)}, {});
    struct Expected {
        double x, y;
        Constraint constraint;
        std::optional<int> colGroup, rowGroup;
    };
    // Ids follow first appearance, walking each rectangle clockwise from its top left. The first
    // gives 0 to 3, the second adds 4, 5 and 6, and the third adds just 7. Points with x = 0.5
    // share column group 1 and points with y = 0.5 share row group 1. A divider's end on the
    // border can slide along that border alone, and the four corners are fixed and ungrouped.
    const Expected expected[] = {
        {0, 0, Constraint::fixed, {}, {}},  {0.5, 0, Constraint::slideX, 1, {}}, {0.5, 1, Constraint::slideX, 1, {}},
        {0, 1, Constraint::fixed, {}, {}},  {1, 0, Constraint::fixed, {}, {}},   {1, 0.5, Constraint::slideY, {}, 1},
        {0.5, 0.5, Constraint::free, 1, 1}, {1, 1, Constraint::fixed, {}, {}},
    };
    ASSERT_EQ(graph.vertices.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const CollageVertex& v = graph.vertices[i];
        EXPECT_EQ(v.id, i);
        EXPECT_EQ(v.point(), QPointF(expected[i].x, expected[i].y)) << i;
        EXPECT_EQ(v.constraint, expected[i].constraint) << i;
        EXPECT_EQ(v.colGroup, expected[i].colGroup) << i;
        EXPECT_EQ(v.rowGroup, expected[i].rowGroup) << i;
    }
    // Cell 0 lists vertex 6 between 1 and 2, although its rectangle has no corner there. Without
    // that extra point the left cell would not share edges 1_6 and 6_2 with its neighbours.
    const QList<CollagePolygonRegion> polygons{{0, {0, 1, 6, 2, 3}}, {1, {1, 4, 5, 6}}, {2, {6, 5, 7, 2}}};
    EXPECT_EQ(graph.polygons, polygons);
}

TEST(CollageLayoutGraphTest, BuildMergesClampsAndOrients) {
    const CollageOverlayRegion overlay{9, CollageOverlayShape::hexagon, {0.3, 0.4}, 0.2};
    // Without polygons there are no vertices, yet the overlay passes through unchanged, with its
    // cell index 9.
    const CollageLayoutGraph empty = CollageLayoutGraph::build({}, {overlay});
    EXPECT_TRUE(empty.vertices.isEmpty());
    EXPECT_EQ(empty.overlays, QList<CollageOverlayRegion>{overlay});

    // Counter-clockwise input is reversed; the clamped point slides on the left border.
    const CollageLayoutGraph graph = CollageLayoutGraph::build({{{-0.1, 0.5}, {0.5, 0.9}, {0.5, 0.1}}}, {});
    // Reversed, the input starts with its last point (0.5, 0.1) and ends with its first, whose x
    // of -0.1 was clamped to 0.
    EXPECT_EQ(graph.vertices[0].point(), QPointF(0.5, 0.1));
    EXPECT_EQ(graph.vertices[2].point(), QPointF(0, 0.5));
    EXPECT_EQ(graph.vertices[2].constraint, Constraint::slideY);

    struct MergeCase {
        double gap;
        int vertices;
    };
    // The second point is 0.001 or 0.002 away from the first. The smaller gap merges them and
    // leaves 3 vertices, the larger keeps all 4, so the merge tolerance lies between the two.
    for (const MergeCase c : {MergeCase{0.001, 3}, MergeCase{0.002, 4}}) {
        const CollageLayoutGraph merged =
            CollageLayoutGraph::build({{{0.2, 0.2}, {0.2 + c.gap, 0.2}, {0.8, 0.2}, {0.5, 0.8}}}, {});
        EXPECT_EQ(merged.vertices.size(), c.vertices) << c.gap;
        // A merged vertex keeps the first point's position and is not averaged: x stays 0.2 and
        // does not become 0.2005.
        EXPECT_EQ(merged.vertices[0].x, 0.2);
    }
    // A top-border point near the corner counts as the corner.
    const CollageLayoutGraph corner = CollageLayoutGraph::build({{{0.5, 0}, {0.9986, 0}, {0.5, 0.5}}}, {});
    // The first point, (0.5, 0), is on the same border but far from a corner, so it may still
    // slide. The second is 0.0014 short of x = 1 and is treated as fixed.
    EXPECT_EQ(corner.vertices[0].constraint, Constraint::slideX);
    EXPECT_EQ(corner.vertices[1].constraint, Constraint::fixed);
}

TEST(CollageLayoutGraphTest, TwoByTwoEdgesAndMoves) {
    const CollageLayoutGraph layout = templateNamed(QStringLiteral("c4_2x2")).layout;
    // A canvas of 1000 by 1000 makes the results easy to read: 0.5 in the graph becomes 500 on
    // screen.
    const QList<CollageDraggableEdge> edges = layout.draggableEdges(QRectF(0, 0, 1000, 1000));
    struct Expected {
        const char* id;
        CollageEdgeOrientation orientation;
        std::optional<int> colGroup, rowGroup;
    };
    // An edge id is its two vertex ids with the smaller first. The four edges are the arms that
    // meet at the centre vertex 2. Border edges are absent, since they cannot be dragged.
    const Expected expected[] = {
        {"1_2", CollageEdgeOrientation::vertical, 1, {}},
        {"2_3", CollageEdgeOrientation::horizontal, {}, 1},
        {"2_5", CollageEdgeOrientation::horizontal, {}, 1},
        {"2_6", CollageEdgeOrientation::vertical, 1, {}},
    };
    ASSERT_EQ(edges.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(edges[i].id, QString::fromUtf8(expected[i].id));
        EXPECT_EQ(edges[i].orientation, expected[i].orientation) << i;
        EXPECT_EQ(edges[i].colGroup, expected[i].colGroup) << i;
        EXPECT_EQ(edges[i].rowGroup, expected[i].rowGroup) << i;
    }
    EXPECT_EQ(edges[0].pA, QPointF(500, 0));
    EXPECT_EQ(edges[0].pB, QPointF(500, 500));
    // Vertices 1, 3, 5 and 6 can slide along a border, but the centre alone is offered as a
    // junction.
    const auto junctions = layout.draggableVertices(QRectF(0, 0, 1000, 1000));
    ASSERT_EQ(junctions.size(), 1);
    EXPECT_EQ(junctions[0].vertex.id, 2);
    EXPECT_EQ(junctions[0].point, QPointF(500, 500));

    // The offset is in graph units. Edge 1_2 is vertical, so the 0.3 in y is ignored, and with the
    // last argument false the whole column group follows: vertices 1, 2 and 6 go from 0.5 to 0.6.
    const CollageLayoutGraph grouped = layout.movingEdge(1, 2, QSizeF(0.1, 0.3), false);
    for (const int id : {1, 2, 6}) EXPECT_DOUBLE_EQ(vertexOf(grouped, id).x, 0.6) << id;
    for (const CollageVertex& v : grouped.vertices) EXPECT_EQ(v.y, vertexOf(layout, v.id).y);

    // With the last argument true just the two ends move, and they leave column group 1. Vertex 6
    // stays at (0.5, 1) and keeps its group, so the straight divider now has a bend at vertex 2.
    const CollageLayoutGraph detached = layout.movingEdge(1, 2, QSizeF(0.1, 0.3), true);
    EXPECT_DOUBLE_EQ(vertexOf(detached, 1).x, 0.6);
    EXPECT_DOUBLE_EQ(vertexOf(detached, 2).x, 0.6);
    EXPECT_FALSE(vertexOf(detached, 1).colGroup);
    EXPECT_FALSE(vertexOf(detached, 2).colGroup);
    EXPECT_EQ(vertexOf(detached, 6).point(), QPointF(0.5, 1));
    EXPECT_EQ(vertexOf(detached, 6).colGroup, 1);

    // A junction moves on both axes, from (0.5, 0.5) to (0.6, 0.4). It no longer lines up with its
    // column or its row, so it has to leave both groups.
    const CollageLayoutGraph junction = layout.movingVertex(2, QSizeF(0.1, -0.1));
    EXPECT_EQ(vertexOf(junction, 2).point(), QPointF(0.6, 0.4));
    EXPECT_FALSE(vertexOf(junction, 2).colGroup);
    EXPECT_FALSE(vertexOf(junction, 2).rowGroup);
    // Fixed corners never move; a top-border point keeps y = 0.
    EXPECT_EQ(vertexOf(layout.movingVertex(0, QSizeF(0.3, 0.3)), 0).point(), QPointF(0, 0));
    EXPECT_EQ(vertexOf(layout.movingVertex(1, QSizeF(0.1, 0.3)), 1).point(), QPointF(0.6, 0));

    // Unknown ids leave the graph unchanged. For an edge, one missing end is enough.
    EXPECT_EQ(layout.movingVertex(99, QSizeF(0.1, 0)), layout);
    EXPECT_EQ(layout.movingEdge(1, 99, QSizeF(0.1, 0), false), layout);
    EXPECT_EQ(layout.resizingOverlay(7, 0.3), layout);
}

TEST(CollageLayoutGraphTest, DragLimits) {
    struct Case {
        const char* templateID;
        int vA, vB;
        double dx;
        std::optional<double> expectedX;  // none: refused
    };
    // c2_h50: the divider is 1_2 at x = 0.5; c4_row: the first divider is 1_2 at x = 0.25.
    const Case cases[] = {
        {"c2_h50", 1, 2, 0.6, 0.92},
        {"c4_row", 1, 2, 0.19, 0.44},
        {"c4_row", 1, 2, 0.21, std::nullopt},
        {"c4_row", 1, 2, 0.24, std::nullopt},
    };
    for (const Case& c : cases) {
        const CollageLayoutGraph layout = templateNamed(QString::fromUtf8(c.templateID)).layout;
        // Checks that both ends share one x before the move, since the expected positions hold for
        // an upright divider.
        ASSERT_DOUBLE_EQ(vertexOf(layout, c.vA).x, vertexOf(layout, c.vB).x) << c.templateID;
        const CollageLayoutGraph moved = layout.movingEdge(c.vA, c.vB, QSizeF(c.dx, 0), false);
        if (c.expectedX) {
            EXPECT_NEAR(vertexOf(moved, c.vA).x, *c.expectedX, 1e-12) << c.templateID << " " << c.dx;
            EXPECT_TRUE(moved.isGeometricallyValid());
        } else {
            // A refused move returns a graph equal to the source, so a caller can detect it by
            // comparison.
            EXPECT_EQ(moved, layout) << c.templateID << " " << c.dx;
        }
    }
    // The canvas is large enough to rule out the length limit tested below as the reason for the
    // empty list.
    for (const char* id : {"c2_diag_r", "c2_diag_l"}) {
        EXPECT_TRUE(templateNamed(QString::fromUtf8(id)).layout.draggableEdges(QRectF(0, 0, 1000, 1000)).isEmpty())
            << id;
    }

    struct RadiusCase {
        const char* templateID;
        double requested;
        double expected;
    };
    // Requests outside the range are clamped at either end: 0.05 rises to 0.11 and 0.5 falls to
    // 0.24. The upper limit depends on the layout, as 0.9 falls to 0.44 in the other template. A
    // value within the range, such as 0.3, is kept.
    const RadiusCase radii[] = {
        {"c2_pip_circle", 0.5, 0.24},
        {"c2_pip_circle", 0.05, 0.11},
        {"c3_center_circle", 0.9, 0.44},
        {"c3_center_circle", 0.3, 0.3},
    };
    for (const RadiusCase& c : radii) {
        const CollageLayoutGraph layout = templateNamed(QString::fromUtf8(c.templateID)).layout;
        // Overlays are addressed by cell index and not by their position in the overlay list.
        const int overlayCell = layout.overlays.first().cellIndex;
        EXPECT_NEAR(layout.resizingOverlay(overlayCell, c.requested).overlays.first().radius, c.expected, 1e-12)
            << c.templateID << " " << c.requested;
    }

    // The on-screen length must exceed 4 points.
    const CollageLayoutGraph halves = templateNamed(QStringLiteral("c2_h50")).layout;
    // The divider runs the full canvas height. At exactly 4 points it is left out and at 4.01 it
    // is offered, so the comparison is strict.
    EXPECT_TRUE(halves.draggableEdges(QRectF(0, 0, 10, 4)).isEmpty());
    EXPECT_EQ(halves.draggableEdges(QRectF(0, 0, 10, 4.01)).size(), 1);
}
