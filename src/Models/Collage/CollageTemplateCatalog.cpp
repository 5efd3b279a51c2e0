/*
 * Holds the built-in collage templates as a table of literal layouts and answers lookups on it.
 * Band helpers or hand-written corner lists yield cells in the unit square, the layout graph turns
 * them into shared vertices, and a wrapper numbers the overlay, localises the name and packs the
 * result. The table is built once, on the first lookup, and stays constant afterwards; the filter
 * returns copies from it, the default lookup a reference into it. Table order carries through to
 * the callers, so moving an entry changes what they see.
 */
#include "Models/Collage/CollageTemplateCatalog.h"

#include "Models/L10n.h"

#include <algorithm>

namespace CollageTemplateCatalog {
namespace {

// Exact fractions instead of rounded decimals keep the corners of neighbouring cells together. A
// cell at third with width third ends on twoThirds, where the next one starts. With 0.33 it would
// end at 0.66, about 0.0067 short of two thirds and beyond the graph's merge distance of 0.0015,
// so the two corners would stay separate vertices.
constexpr double third = 1.0 / 3.0;
constexpr double twoThirds = 2.0 / 3.0;
// Short names for the table below. Entries marked regular consist of upright rectangles without an
// overlay; those marked irregular have slanted sides, an overlay or, in c5_pinwheel, rectangles
// set around a central one. Nothing derives the category from the shape, so a new entry has to
// state it.
constexpr auto regular = CollageTemplateCategory::regular;
constexpr auto irregular = CollageTemplateCategory::irregular;

// The centre is given in fractions of the content rectangle, the radius in fractions of its
// shorter side. The -1 is a placeholder that entry() replaces, so a region made here has to pass
// through entry() before its cell index means anything.
CollageOverlayRegion overlay(CollageOverlayShape shape, double cx, double cy, double radius) {
    // The overlay is always the highest-numbered cell; its index is fixed once the polygons are known.
    return {-1, shape, {cx, cy}, radius};
}

// Turns one table row into a template. The layout is taken by value, which lets the overlay index
// be set here and the layout then be moved on. The cell count comes from the layout itself and is
// not compared with the digit in the id, so an entry with a cell left out would be listed under a
// smaller count.
CollageTemplate entry(const char* id, const char* name, CollageTemplateCategory category, CollageLayoutGraph layout) {
    // Polygons hold the indices 0 to n-1, so n is the next free one. In c2_pip_circle the single
    // rectangle is cell 0 and the circle becomes cell 1. All overlays of a layout would get the
    // same number, so a layout may carry at most one if its cells are to stay distinct; each entry
    // below keeps to that.
    for (CollageOverlayRegion& o : layout.overlays) o.cellIndex = int(layout.polygons.size());
    // The literals hold non-ASCII text, hence the explicit UTF-8 decoding. The name is stored as
    // L10n::text returns it, while the id stays untranslated because defaultTemplate() compares
    // against it.
    return CollageTemplate::make(QString::fromUtf8(id), L10n::text(QString::fromUtf8(name)), category,
                                 std::move(layout));
}

// Entries run by rising cell count and, within one count, regular ones come before irregular ones;
// templates() keeps this order, so a new entry belongs inside its own group. Layouts are not
// tested with isGeometricallyValid() here. That test runs when a vertex or edge is moved, and a
// cell below its limits would get such moves refused for the whole layout unless the move itself
// cured it.
QList<CollageTemplate> buildCatalog() {
    // Neighbouring hand-written cells repeat a common corner with the same numbers: {0.5, 0.38}
    // appears in both cells of c2_chevron and becomes one vertex they share. A corner that falls
    // inside a neighbour's side need not be repeated there, as build() inserts it. In
    // c4_trapezoid_zigzag the upper corner at x = 0.42 lands on the lower left cell's top side,
    // which runs from 0 to 0.58, at 0.42 / 0.58 = 0.72 of its length.
    return {
        entry("c2_h50", "左右均分", regular, CollageLayoutGraph::fromRects(rowBands({2}), {})),
        entry("c2_v50", "上下均分", regular, CollageLayoutGraph::fromRects(rowBands({1, 1}), {})),
        entry("c2_h65", "左大右小", regular,
              CollageLayoutGraph::fromRects(colBands({1, 1}, QList<double>{0.65, 0.35}), {})),
        entry("c2_v65", "上大下小", regular,
              CollageLayoutGraph::fromRects(rowBands({1, 1}, QList<double>{0.65, 0.35}), {})),
        entry("c2_diag_r", "右斜对角", irregular,
              CollageLayoutGraph::build({{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}}}, {})),
        entry("c2_diag_l", "左斜对角", irregular,
              CollageLayoutGraph::build({{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}}, {})),
        entry("c2_slant_v", "斜切双栏", irregular,
              CollageLayoutGraph::build(
                  {{{0, 0}, {0.62, 0}, {0.38, 1}, {0, 1}}, {{0.62, 0}, {1, 0}, {1, 1}, {0.38, 1}}}, {})),
        entry("c2_slant_h", "斜切上下", irregular,
              CollageLayoutGraph::build(
                  {{{0, 0}, {1, 0}, {1, 0.38}, {0, 0.62}}, {{0, 0.62}, {1, 0.38}, {1, 1}, {0, 1}}}, {})),
        entry("c2_chevron", "人字折切", irregular,
              CollageLayoutGraph::build({{{0, 0}, {1, 0}, {1, 0.56}, {0.5, 0.38}, {0, 0.56}},
                                         {{0, 0.56}, {0.5, 0.38}, {1, 0.56}, {1, 1}, {0, 1}}},
                                        {})),
        entry("c2_pip_circle", "画中画嵌圆", irregular,
              CollageLayoutGraph::fromRects(rowBands({1}), {overlay(CollageOverlayShape::circle, 0.73, 0.73, 0.22)})),
        entry("c3_row", "三列横排", regular, CollageLayoutGraph::fromRects(rowBands({3}), {})),
        entry("c3_col", "三行竖排", regular, CollageLayoutGraph::fromRects(rowBands({1, 1, 1}), {})),
        entry("c3_l1r2", "左一右二", regular,
              CollageLayoutGraph::fromRects(colBands({1, 2}, QList<double>{0.55, 0.45}), {})),
        entry("c3_l2r1", "左二右一", regular,
              CollageLayoutGraph::fromRects(colBands({2, 1}, QList<double>{0.45, 0.55}), {})),
        entry("c3_t1b2", "上一下二", regular,
              CollageLayoutGraph::fromRects(rowBands({1, 2}, QList<double>{0.55, 0.45}), {})),
        entry("c3_t2b1", "上二下一", regular,
              CollageLayoutGraph::fromRects(rowBands({2, 1}, QList<double>{0.45, 0.55}), {})),
        entry("c3_slant_cols", "斜切三栏", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.4, 0}, {0.26, 1}, {0, 1}},
                                         {{0.4, 0}, {0.74, 0}, {0.6, 1}, {0.26, 1}},
                                         {{0.74, 0}, {1, 0}, {1, 1}, {0.6, 1}}},
                                        {})),
        entry("c3_slant_rows", "斜切三层", irregular,
              CollageLayoutGraph::build({{{0, 0}, {1, 0}, {1, 0.26}, {0, 0.4}},
                                         {{0, 0.4}, {1, 0.26}, {1, 0.6}, {0, 0.74}},
                                         {{0, 0.74}, {1, 0.6}, {1, 1}, {0, 1}}},
                                        {})),
        entry("c3_ysplit", "Y 字三分", irregular,
              CollageLayoutGraph::build({{{0, 0}, {1, 0}, {0.5, 0.52}},
                                         {{0, 0}, {0.5, 0.52}, {0.5, 1}, {0, 1}},
                                         {{1, 0}, {1, 1}, {0.5, 1}, {0.5, 0.52}}},
                                        {})),
        entry("c3_fan", "折扇三切", irregular,
              CollageLayoutGraph::build(
                  {{{0, 0}, {0.46, 0}, {0, 1}}, {{0.46, 0}, {1, 0}, {1, 0.54}, {0, 1}}, {{1, 0.54}, {1, 1}, {0, 1}}},
                  {})),
        entry("c3_center_circle", "双栏+中心圆", irregular,
              CollageLayoutGraph::fromRects(rowBands({2}), {overlay(CollageOverlayShape::circle, 0.5, 0.5, 0.25)})),
        entry("c3_center_diamond", "上下+中心菱形", irregular,
              CollageLayoutGraph::fromRects(rowBands({1, 1}), {overlay(CollageOverlayShape::diamond, 0.5, 0.5, 0.27)})),
        entry("c4_2x2", "四宫格 2×2", regular, CollageLayoutGraph::fromRects(rowBands({2, 2}), {})),
        entry("c4_row", "四列横排", regular, CollageLayoutGraph::fromRects(rowBands({4}), {})),
        entry("c4_col", "四行竖排", regular, CollageLayoutGraph::fromRects(rowBands({1, 1, 1, 1}), {})),
        entry("c4_l1r3", "左一右三", regular,
              CollageLayoutGraph::fromRects(colBands({1, 3}, QList<double>{0.6, 0.4}), {})),
        entry("c4_t1b3", "上一下三", regular,
              CollageLayoutGraph::fromRects(rowBands({1, 3}, QList<double>{0.6, 0.4}), {})),
        entry("c4_asym", "错落四格", regular,
              CollageLayoutGraph::fromRects({QRectF(0, 0, 0.62, 0.5), QRectF(0.62, 0, 0.38, 0.5),
                                             QRectF(0, 0.5, 0.38, 0.5), QRectF(0.38, 0.5, 0.62, 0.5)},
                                            {})),
        entry("c4_xsplit", "X 形四三角", irregular,
              CollageLayoutGraph::build({{{0, 0}, {1, 0}, {0.5, 0.5}},
                                         {{1, 0}, {1, 1}, {0.5, 0.5}},
                                         {{1, 1}, {0, 1}, {0.5, 0.5}},
                                         {{0, 1}, {0, 0}, {0.5, 0.5}}},
                                        {})),
        entry("c4_tilted_cross", "斜十字四格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.42, 0}, {0.5, 0.5}, {0, 0.58}},
                                         {{0.42, 0}, {1, 0}, {1, 0.42}, {0.5, 0.5}},
                                         {{0.5, 0.5}, {1, 0.42}, {1, 1}, {0.58, 1}},
                                         {{0, 0.58}, {0.5, 0.5}, {0.58, 1}, {0, 1}}},
                                        {})),
        entry("c4_slant_cols", "斜切四栏", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.3, 0}, {0.2, 1}, {0, 1}},
                                         {{0.3, 0}, {0.55, 0}, {0.45, 1}, {0.2, 1}},
                                         {{0.55, 0}, {0.8, 0}, {0.7, 1}, {0.45, 1}},
                                         {{0.8, 0}, {1, 0}, {1, 1}, {0.7, 1}}},
                                        {})),
        entry("c4_trapezoid_zigzag", "梯形交错四格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.62, 0}, {0.42, 0.5}, {0, 0.5}},
                                         {{0.62, 0}, {1, 0}, {1, 0.5}, {0.42, 0.5}},
                                         {{0, 0.5}, {0.58, 0.5}, {0.38, 1}, {0, 1}},
                                         {{0.58, 0.5}, {1, 0.5}, {1, 1}, {0.38, 1}}},
                                        {})),
        entry("c4_center_circle", "三栏+中心圆", irregular,
              CollageLayoutGraph::fromRects(rowBands({3}), {overlay(CollageOverlayShape::circle, 0.5, 0.5, 0.24)})),
        entry(
            "c4_center_heart", "三行+中心心形", irregular,
            CollageLayoutGraph::fromRects(rowBands({1, 1, 1}), {overlay(CollageOverlayShape::heart, 0.5, 0.5, 0.25)})),
        entry("c5_t2b3", "上二下三", regular, CollageLayoutGraph::fromRects(rowBands({2, 3}), {})),
        entry("c5_t3b2", "上三下二", regular, CollageLayoutGraph::fromRects(rowBands({3, 2}), {})),
        entry(
            "c5_l1r4", "左一右四", regular,
            CollageLayoutGraph::fromRects({QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.25, 0.5), QRectF(0.75, 0, 0.25, 0.5),
                                           QRectF(0.5, 0.5, 0.25, 0.5), QRectF(0.75, 0.5, 0.25, 0.5)},
                                          {})),
        entry("c5_t1b4", "上一下四", regular,
              CollageLayoutGraph::fromRects(rowBands({1, 2, 2}, QList<double>{0.5, 0.25, 0.25}), {})),
        entry("c5_pinwheel", "风车五格", irregular,
              CollageLayoutGraph::fromRects(
                  {QRectF(0, 0, 0.66, 0.34), QRectF(0.66, 0, 0.34, 0.66), QRectF(0.34, 0.66, 0.66, 0.34),
                   QRectF(0, 0.34, 0.34, 0.66), QRectF(0.34, 0.34, 0.32, 0.32)},
                  {})),
        entry("c5_diamond_center", "中心菱形+四角", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.5, 0}, {0, 0.5}},
                                         {{0.5, 0}, {1, 0}, {1, 0.5}},
                                         {{1, 0.5}, {1, 1}, {0.5, 1}},
                                         {{0.5, 1}, {0, 1}, {0, 0.5}},
                                         {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}},
                                        {})),
        entry("c5_grid_circle", "四宫格+中心圆", irregular,
              CollageLayoutGraph::fromRects(rowBands({2, 2}), {overlay(CollageOverlayShape::circle, 0.5, 0.5, 0.24)})),
        entry("c5_grid_heart", "四宫格+中心心形", irregular,
              CollageLayoutGraph::fromRects(rowBands({2, 2}), {overlay(CollageOverlayShape::heart, 0.5, 0.5, 0.26)})),
        entry("c5_grid_hex", "四宫格+六边形", irregular,
              CollageLayoutGraph::fromRects(rowBands({2, 2}), {overlay(CollageOverlayShape::hexagon, 0.5, 0.5, 0.25)})),
        entry("c5_grid_rsq", "四宫格+中框", irregular,
              CollageLayoutGraph::fromRects(rowBands({2, 2}),
                                            {overlay(CollageOverlayShape::roundedSquare, 0.5, 0.5, 0.23)})),
        entry("c5_slant_23", "斜切五格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.56, 0}, {0.44, 0.5}, {0, 0.5}},
                                         {{0.56, 0}, {1, 0}, {1, 0.5}, {0.44, 0.5}},
                                         {{0, 0.5}, {0.38, 0.5}, {0.28, 1}, {0, 1}},
                                         {{0.38, 0.5}, {0.72, 0.5}, {0.62, 1}, {0.28, 1}},
                                         {{0.72, 0.5}, {1, 0.5}, {1, 1}, {0.62, 1}}},
                                        {})),
        entry("c6_2x3", "六宫格 2×3", regular, CollageLayoutGraph::fromRects(rowBands({3, 3}), {})),
        entry("c6_3x2", "六宫格 3×2", regular, CollageLayoutGraph::fromRects(rowBands({2, 2, 2}), {})),
        entry("c6_hero_tl", "左上大图 1+5", regular,
              CollageLayoutGraph::fromRects({QRectF(0, 0, 0.66, 0.66), QRectF(0.66, 0, 0.34, 0.33),
                                             QRectF(0.66, 0.33, 0.34, 0.33), QRectF(0, 0.66, third, 0.34),
                                             QRectF(third, 0.66, third, 0.34), QRectF(twoThirds, 0.66, third, 0.34)},
                                            {})),
        entry("c6_123", "上一中二下三", regular,
              CollageLayoutGraph::fromRects(rowBands({1, 2, 3}, QList<double>{0.36, 0.32, 0.32}), {})),
        entry("c6_radial", "放射六格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.28}},
                                         {{0.5, 0}, {1, 0}, {1, 0.28}, {0.5, 0.5}},
                                         {{1, 0.28}, {1, 0.72}, {0.5, 0.5}},
                                         {{1, 0.72}, {1, 1}, {0.5, 1}, {0.5, 0.5}},
                                         {{0.5, 1}, {0, 1}, {0, 0.72}, {0.5, 0.5}},
                                         {{0, 0.72}, {0, 0.28}, {0.5, 0.5}}},
                                        {})),
        entry("c6_zigzag", "波浪折切六格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {third, 0}, {third, 0.42}, {0, 0.58}},
                                         {{third, 0}, {twoThirds, 0}, {twoThirds, 0.58}, {third, 0.42}},
                                         {{twoThirds, 0}, {1, 0}, {1, 0.42}, {twoThirds, 0.58}},
                                         {{0, 0.58}, {third, 0.42}, {third, 1}, {0, 1}},
                                         {{third, 0.42}, {twoThirds, 0.58}, {twoThirds, 1}, {third, 1}},
                                         {{twoThirds, 0.58}, {1, 0.42}, {1, 1}, {twoThirds, 1}}},
                                        {})),
        entry("c6_slant", "斜切六格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.38, 0}, {0.28, 0.5}, {0, 0.5}},
                                         {{0.38, 0}, {0.72, 0}, {0.62, 0.5}, {0.28, 0.5}},
                                         {{0.72, 0}, {1, 0}, {1, 0.5}, {0.62, 0.5}},
                                         {{0, 0.5}, {0.28, 0.5}, {0.38, 1}, {0, 1}},
                                         {{0.28, 0.5}, {0.62, 0.5}, {0.72, 1}, {0.38, 1}},
                                         {{0.62, 0.5}, {1, 0.5}, {1, 1}, {0.72, 1}}},
                                        {})),
        entry("c6_center_circle", "五格+中心圆", irregular,
              CollageLayoutGraph::fromRects(rowBands({2, 3}), {overlay(CollageOverlayShape::circle, 0.5, 0.5, 0.24)})),
        entry("c6_center_diamond", "五格+中心菱形", irregular,
              CollageLayoutGraph::fromRects(colBands({2, 3}), {overlay(CollageOverlayShape::diamond, 0.5, 0.5, 0.26)})),
        entry("c7_232", "二三二排列", regular, CollageLayoutGraph::fromRects(rowBands({2, 3, 2}), {})),
        entry("c7_133", "一三三排列", regular,
              CollageLayoutGraph::fromRects(rowBands({1, 3, 3}, QList<double>{0.36, 0.32, 0.32}), {})),
        entry("c7_34", "上三下四", regular, CollageLayoutGraph::fromRects(rowBands({3, 4}), {})),
        entry("c7_honeycomb", "蜂巢七格", irregular,
              CollageLayoutGraph::build(
                  {{{0.5, 0.24}, {0.73, 0.37}, {0.73, 0.63}, {0.5, 0.76}, {0.27, 0.63}, {0.27, 0.37}},
                   {{0, 0}, {0.5, 0}, {0.5, 0.24}, {0.27, 0.37}, {0, 0.25}},
                   {{0.5, 0}, {1, 0}, {1, 0.25}, {0.73, 0.37}, {0.5, 0.24}},
                   {{0.73, 0.37}, {1, 0.25}, {1, 0.75}, {0.73, 0.63}},
                   {{0.73, 0.63}, {1, 0.75}, {1, 1}, {0.5, 1}, {0.5, 0.76}},
                   {{0, 0.75}, {0.27, 0.63}, {0.5, 0.76}, {0.5, 1}, {0, 1}},
                   {{0, 0.25}, {0.27, 0.37}, {0.27, 0.63}, {0, 0.75}}},
                  {})),
        entry("c7_grid_circle", "六宫格+中心圆", irregular,
              CollageLayoutGraph::fromRects(rowBands({3, 3}), {overlay(CollageOverlayShape::circle, 0.5, 0.5, 0.23)})),
        entry("c7_grid_heart", "六宫格+中心心形", irregular,
              CollageLayoutGraph::fromRects(rowBands({3, 3}), {overlay(CollageOverlayShape::heart, 0.5, 0.5, 0.25)})),
        entry("c7_grid_hex", "六宫格+六边形", irregular,
              CollageLayoutGraph::fromRects(rowBands({2, 2, 2}),
                                            {overlay(CollageOverlayShape::hexagon, 0.5, 0.5, 0.24)})),
        entry("c7_slant_232", "斜切七格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.56, 0}, {0.46, 0.34}, {0, 0.34}},
                                         {{0.56, 0}, {1, 0}, {1, 0.34}, {0.46, 0.34}},
                                         {{0, 0.34}, {0.36, 0.34}, {0.28, 0.66}, {0, 0.66}},
                                         {{0.36, 0.34}, {0.72, 0.34}, {0.64, 0.66}, {0.28, 0.66}},
                                         {{0.72, 0.34}, {1, 0.34}, {1, 0.66}, {0.64, 0.66}},
                                         {{0, 0.66}, {0.46, 0.66}, {0.56, 1}, {0, 1}},
                                         {{0.46, 0.66}, {1, 0.66}, {1, 1}, {0.56, 1}}},
                                        {})),
        entry("c8_2x4", "八宫格 2×4", regular, CollageLayoutGraph::fromRects(rowBands({4, 4}), {})),
        entry("c8_4x2", "八宫格 4×2", regular, CollageLayoutGraph::fromRects(rowBands({2, 2, 2, 2}), {})),
        entry("c8_233", "二三三排列", regular, CollageLayoutGraph::fromRects(rowBands({2, 3, 3}), {})),
        entry("c8_starburst", "米字八三角", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.5, 0}, {0.5, 0.5}},
                                         {{0.5, 0}, {1, 0}, {0.5, 0.5}},
                                         {{1, 0}, {1, 0.5}, {0.5, 0.5}},
                                         {{1, 0.5}, {1, 1}, {0.5, 0.5}},
                                         {{1, 1}, {0.5, 1}, {0.5, 0.5}},
                                         {{0.5, 1}, {0, 1}, {0.5, 0.5}},
                                         {{0, 1}, {0, 0.5}, {0.5, 0.5}},
                                         {{0, 0.5}, {0, 0}, {0.5, 0.5}}},
                                        {})),
        entry("c8_slant_24", "阶梯斜切八格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.28, 0}, {0.22, 0.5}, {0, 0.5}},
                                         {{0.28, 0}, {0.54, 0}, {0.48, 0.5}, {0.22, 0.5}},
                                         {{0.54, 0}, {0.78, 0}, {0.72, 0.5}, {0.48, 0.5}},
                                         {{0.78, 0}, {1, 0}, {1, 0.5}, {0.72, 0.5}},
                                         {{0, 0.5}, {0.22, 0.5}, {0.28, 1}, {0, 1}},
                                         {{0.22, 0.5}, {0.48, 0.5}, {0.54, 1}, {0.28, 1}},
                                         {{0.48, 0.5}, {0.72, 0.5}, {0.78, 1}, {0.54, 1}},
                                         {{0.72, 0.5}, {1, 0.5}, {1, 1}, {0.78, 1}}},
                                        {})),
        entry(
            "c8_center_circle", "七格+中心圆", irregular,
            CollageLayoutGraph::fromRects(rowBands({2, 3, 2}), {overlay(CollageOverlayShape::circle, 0.5, 0.5, 0.22)})),
        entry("c8_center_diamond", "七格+中心菱形", irregular,
              CollageLayoutGraph::fromRects(rowBands({3, 4}), {overlay(CollageOverlayShape::diamond, 0.5, 0.5, 0.24)})),
        entry(
            "c8_center_heart", "七格+中心心形", irregular,
            CollageLayoutGraph::fromRects(rowBands({2, 3, 2}), {overlay(CollageOverlayShape::heart, 0.5, 0.5, 0.24)})),
        entry("c9_3x3", "九宫格 3×3", regular, CollageLayoutGraph::fromRects(rowBands({3, 3, 3}), {})),
        entry(
            "c9_hero", "中心大图 1+8", regular,
            CollageLayoutGraph::fromRects(
                {QRectF(0, 0, third, 0.26), QRectF(third, 0, third, 0.26), QRectF(twoThirds, 0, third, 0.26),
                 QRectF(0, 0.26, 0.24, 0.48), QRectF(0.24, 0.26, 0.52, 0.48), QRectF(0.76, 0.26, 0.24, 0.48),
                 QRectF(0, 0.74, third, 0.26), QRectF(third, 0.74, third, 0.26), QRectF(twoThirds, 0.74, third, 0.26)},
                {})),
        entry("c9_243", "二四三排列", regular, CollageLayoutGraph::fromRects(rowBands({2, 4, 3}), {})),
        entry("c9_center_circle", "八格+中心圆", irregular,
              CollageLayoutGraph::fromRects(rowBands({4, 4}), {overlay(CollageOverlayShape::circle, 0.5, 0.5, 0.22)})),
        entry("c9_center_diamond", "八格+中心菱形", irregular,
              CollageLayoutGraph::fromRects(rowBands({4, 4}), {overlay(CollageOverlayShape::diamond, 0.5, 0.5, 0.24)})),
        entry("c9_center_heart", "八格+中心心形", irregular,
              CollageLayoutGraph::fromRects(rowBands({2, 2, 2, 2}),
                                            {overlay(CollageOverlayShape::heart, 0.5, 0.5, 0.24)})),
        entry("c9_center_hex", "八格+六边形", irregular,
              CollageLayoutGraph::fromRects(rowBands({4, 4}), {overlay(CollageOverlayShape::hexagon, 0.5, 0.5, 0.23)})),
        entry("c9_slant_grid", "斜切九宫格", irregular,
              CollageLayoutGraph::build({{{0, 0}, {0.38, 0}, {0.3, 0.34}, {0, 0.34}},
                                         {{0.38, 0}, {0.72, 0}, {0.64, 0.34}, {0.3, 0.34}},
                                         {{0.72, 0}, {1, 0}, {1, 0.34}, {0.64, 0.34}},
                                         {{0, 0.34}, {0.3, 0.34}, {0.36, 0.66}, {0, 0.66}},
                                         {{0.3, 0.34}, {0.64, 0.34}, {0.7, 0.66}, {0.36, 0.66}},
                                         {{0.64, 0.34}, {1, 0.34}, {1, 0.66}, {0.7, 0.66}},
                                         {{0, 0.66}, {0.36, 0.66}, {0.28, 1}, {0, 1}},
                                         {{0.36, 0.66}, {0.7, 0.66}, {0.62, 1}, {0.28, 1}},
                                         {{0.7, 0.66}, {1, 0.66}, {1, 1}, {0.62, 1}}},
                                        {})),
    };
}

}  // namespace

// The list is const and lives until the program ends, so references to its elements stay valid
// between calls. The filter and the default lookup both start here, and whichever call comes first
// pays for building every layout.
const QList<CollageTemplate>& allTemplates() {
    // A function-local static is initialised once, on first use, and concurrent first calls wait
    // for it to finish. This also delays L10n::text until then instead of running it while the
    // program loads. The names are fixed at that moment, as the stored strings are not looked up
    // again.
    static const QList<CollageTemplate> catalog = buildCatalog();
    return catalog;
}

// An empty optional switches its filter off, so two empty ones return the whole catalog. With both
// set, an entry must pass both: count 5 with regular yields c5_t2b3, c5_t3b2, c5_l1r4 and c5_t1b4.
// A count that no entry has, such as 1 or 10, gives an empty list and no fallback.
QList<CollageTemplate> templates(std::optional<int> count, std::optional<CollageTemplateCategory> category) {
    QList<CollageTemplate> result;
    for (const CollageTemplate& t : allTemplates()) {
        // The count includes the overlay, so c5_grid_circle, a 2 by 2 grid plus a circle, matches
        // 5 and not 4. Matches are copied, so the caller may change the result without touching
        // the catalog.
        if ((!count || t.cellCount == *count) && (!category || t.category == *category)) result.append(t);
    }
    return result;
}

const CollageTemplate& defaultTemplate() {
    const QList<CollageTemplate>& all = allTemplates();
    // The lookup goes by id, so the position in the table plays no part. Renaming c4_2x2 there
    // without changing it here would quietly make the first entry the default.
    const auto it = std::find_if(all.begin(), all.end(), [](const CollageTemplate& t) { return t.id == u"c4_2x2"; });
    // Calling first() needs a non-empty list, which the literal table guarantees. The returned
    // reference points into the static catalog and so outlives this call.
    return it != all.end() ? *it : all.first();
}

// Lays out full-width rows from the top, with row i cut into counts[i] equal cells. {1, 2} with
// heights 0.55 and 0.45 gives (0, 0, 1, 0.55), (0, 0.55, 0.5, 0.45) and (0.5, 0.55, 0.5, 0.45) as
// x, y, width and height. Cells come row by row, left to right, and build() turns that order into
// their cell indices. The counts are cells per row: {2} puts two side by side, {1, 1} stacks them.
QList<QRectF> rowBands(const QList<int>& counts, const std::optional<QList<double>>& heights) {
    QList<QRectF> rects;
    double y = 0;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const int c = counts[i];
        // When given, heights needs one value per row, since it is indexed by the row number. The
        // values are used as they stand, not rescaled, so they have to add up to 1 for the rows to
        // fill the square. Without them, three rows get a third each.
        const double h = heights ? (*heights)[i] : 1.0 / double(counts.size());
        // Each left side is computed from the cell number instead of a running sum, so four cells
        // start at 0, 0.25, 0.5 and 0.75. A count of 0 skips these divisions and leaves an empty
        // band, since y still advances.
        for (int j = 0; j < c; ++j) rects.append(QRectF((1.0 / c) * j, y, 1.0 / c, h));
        // The running sum can miss an exact fraction by a rounding error. build() absorbs that by
        // clamping points to the unit square and merging those within 0.0015, so adjoining rows
        // still share their corners.
        y += h;
    }
    return rects;
}

// The same scheme turned on its side: full-height columns from the left, with column i cut into
// counts[i] equal cells. {2, 1} with widths 0.45 and 0.55 gives (0, 0, 0.45, 0.5), (0, 0.5, 0.45,
// 0.5) and (0.45, 0, 0.55, 1). Cells come column by column, top to bottom, so the tall right one
// gets index 2. Swapping this helper with rowBands therefore changes the numbering as well as the
// shape.
QList<QRectF> colBands(const QList<int>& counts, const std::optional<QList<double>>& widths) {
    QList<QRectF> rects;
    double x = 0;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const int c = counts[i];
        // Widths follow the rule for row heights: one per column, adding up to 1, or equal shares
        // when left out. c6_center_diamond leaves them out and gets two columns of 0.5.
        const double w = widths ? (*widths)[i] : 1.0 / double(counts.size());
        // The band position goes to x and the cell step to y, the reverse of rowBands; in a column
        // of three the tops are 0, 1/3 and 2/3.
        for (int j = 0; j < c; ++j) rects.append(QRectF(x, (1.0 / c) * j, w, 1.0 / c));
        x += w;
    }
    return rects;
}

}  // namespace CollageTemplateCatalog
