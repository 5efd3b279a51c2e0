/*
 * Checks the built-in collage templates as data, then the queries and helpers that serve them. The
 * first test walks through the whole catalogue and proves that each layout covers the unit square
 * without gaps or doubled edges, so a new template is covered as soon as it joins the list. The
 * second fixes the number of templates per cell count and category, their order, and the
 * rectangles that the band helpers produce. Adding or removing a template means updating the
 * totals in both tests.
 */
#include "Models/Collage/CollageGeometry.h"
#include "Models/Collage/CollageTemplateCatalog.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Keeps the order of the templates, so comparing the result also checks their sequence.
QStringList idsOf(const QList<CollageTemplate>& templates) {
    QStringList ids;
    for (const CollageTemplate& t : templates) ids.append(t.id);
    return ids;
}

}  // namespace

TEST(CollageTemplateCatalogTest, EveryTemplateIsAValidCover) {
    const QList<CollageTemplate>& all = CollageTemplateCatalog::allTemplates();
    ASSERT_EQ(all.size(), 78);
    QSet<QString> ids;
    for (const CollageTemplate& t : all) {
        SCOPED_TRACE(t.id.toStdString());
        EXPECT_FALSE(ids.contains(t.id));
        ids.insert(t.id);
        // The second character of an id is its cell count, as in c4_2x2. One digit is read, which
        // suits counts up to 9.
        EXPECT_EQ(t.cellCount, t.id.mid(1, 1).toInt());
        EXPECT_EQ(t.cellCount, t.layout.cellCount());
        EXPECT_TRUE(t.layout.isGeometricallyValid());
        EXPECT_LE(t.layout.overlays.size(), 1);
        // An overlay's cell is numbered right after the polygon cells: with one polygon, cell 0,
        // the overlay is cell 1.
        for (const CollageOverlayRegion& o : t.layout.overlays) EXPECT_EQ(o.cellIndex, t.layout.polygons.size());
        // The polygon cells tile the unit square: their areas sum to 1.
        double area = 0;
        for (const CollagePolygonRegion& p : t.layout.polygons) {
            // The area is signed, so a polygon wound the wrong way would subtract from the sum and
            // fail the test as well.
            area += CollageGeometry::signedAreaTopLeft(t.layout.polygonPoints(p, QRectF(0, 0, 1, 1)));
        }
        EXPECT_NEAR(area, 1, 1e-9);
        // Every inner edge belongs to two cells, every border edge to one.
        QHash<QString, int> uses;
        for (const CollagePolygonRegion& p : t.layout.polygons) {
            for (qsizetype i = 0; i < p.vertexIDs.size(); ++i) {
                const int a = p.vertexIDs[i];
                // The modulo joins the last vertex to the first and so closes the outline.
                const int b = p.vertexIDs[(i + 1) % p.vertexIDs.size()];
                // Neighbouring cells walk a shared edge in opposite directions. Putting the
                // smaller id first gives both the same key, such as 1_2.
                uses[QString::number(std::min(a, b)) + u'_' + QString::number(std::max(a, b))] += 1;
            }
        }
        for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
            const QStringList ends = it.key().split(u'_');
            const QPointF a = t.layout.vertex(ends[0].toInt())->point();
            const QPointF b = t.layout.vertex(ends[1].toInt())->point();
            // Both ends must lie on the same side of the square. An edge from one side to another
            // crosses the inside and still needs two cells.
            const bool border = (a.x() == 0 && b.x() == 0) || (a.x() == 1 && b.x() == 1) ||
                                (a.y() == 0 && b.y() == 0) || (a.y() == 1 && b.y() == 1);
            EXPECT_EQ(it.value(), border ? 1 : 2) << it.key().toStdString();
        }
    }
}

TEST(CollageTemplateCatalogTest, CountsPerCategoryAndQueries) {
    struct Case {
        int count, regular, irregular;
        const char* first;
    };
    // The regular column adds up to 33 and the irregular one to 45, which together make the 78
    // templates expected below.
    const Case cases[] = {
        {2, 4, 6, "c2_h50"}, {3, 6, 6, "c3_row"}, {4, 6, 6, "c4_2x2"}, {5, 4, 7, "c5_t2b3"},
        {6, 4, 5, "c6_2x3"}, {7, 3, 5, "c7_232"}, {8, 3, 5, "c8_2x4"}, {9, 3, 5, "c9_3x3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollageTemplateCatalog::templates(c.count, CollageTemplateCategory::regular).size(), c.regular)
            << c.count;
        EXPECT_EQ(CollageTemplateCatalog::templates(c.count, CollageTemplateCategory::irregular).size(), c.irregular)
            << c.count;
        EXPECT_EQ(CollageTemplateCatalog::templates(c.count, std::nullopt).first().id, QString::fromUtf8(c.first));
    }
    EXPECT_EQ(CollageTemplateCatalog::templates(std::nullopt, std::nullopt).size(), 78);
    EXPECT_TRUE(CollageTemplateCatalog::templates(1, std::nullopt).isEmpty());
    EXPECT_TRUE(CollageTemplateCatalog::templates(10, std::nullopt).isEmpty());
    EXPECT_EQ(CollageTemplateCatalog::templates(std::nullopt, CollageTemplateCategory::irregular).size(), 45);
    EXPECT_EQ(idsOf(CollageTemplateCatalog::templates(4, CollageTemplateCategory::regular)),
              (QStringList{"c4_2x2", "c4_row", "c4_col", "c4_l1r3", "c4_t1b3", "c4_asym"}));

    const CollageTemplate& standard = CollageTemplateCatalog::defaultTemplate();
    EXPECT_EQ(standard.id, u"c4_2x2");
    EXPECT_EQ(standard.layout.vertices.size(), 9);

    // Rows of 1, 2 and 3 cells give 6 rectangles, row by row. Index 3 is therefore the first cell
    // of the third row, which starts below 0.36 + 0.32.
    const QList<QRectF> bands = CollageTemplateCatalog::rowBands({1, 2, 3}, QList<double>{0.36, 0.32, 0.32});
    ASSERT_EQ(bands.size(), 6);
    EXPECT_EQ(bands[3].y(), 0.36 + 0.32);
    EXPECT_EQ(bands[5], QRectF(2.0 / 3.0, 0.36 + 0.32, 1.0 / 3.0, 0.32));
    // The second column starts at x = 0.55 and holds two cells of height 0.5. Index 2 is the lower
    // one.
    const QList<QRectF> columns = CollageTemplateCatalog::colBands({1, 2}, QList<double>{0.55, 0.45});
    EXPECT_EQ(columns[2], QRectF(0.55, 0.5, 0.45, 0.5));
    // c6_hero_tl keeps its data: 0.66 does not meet the lower dividers at 1/3 and 2/3.
    EXPECT_EQ(CollageTemplateCatalog::templates(6, std::nullopt)[2].id, u"c6_hero_tl");
}
