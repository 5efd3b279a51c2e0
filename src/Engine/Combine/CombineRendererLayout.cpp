// The layout half of the combine renderer: canvas size and rectangles, no pixels touched.
#include "Engine/Combine/CombineRenderer.h"

#include <algorithm>
#include <cmath>

namespace CombineRenderer {

namespace {

// Halves away from zero, as every length of the layout rounds.
double R(double x) { return std::round(x); }

// Rounds like the rest of the layout but never goes below 1, so 0.4 still gives a side of one
// pixel.
int canvasSide(double x) { return std::max(int(R(x)), 1); }

// The common length across the joining direction, by size mode; none keeps every picture's own.
std::optional<double> commonTarget(std::span<const QSizeF> sizes, const CombineSettings& settings, bool widths) {
    // `widths` picks the side that lies across the joining direction: widths for a vertical strip,
    // heights for a horizontal one. `sizes` must not be empty, because front() and the
    // dereferenced extremes need an element.
    const auto side = [widths](const QSizeF& s) { return widths ? s.width() : s.height(); };
    const auto less = [&side](const QSizeF& a, const QSizeF& b) { return side(a) < side(b); };
    switch (settings.sizeMode) {
    case CombineSizeMode::referenceFirst: return side(sizes.front());
    case CombineSizeMode::fitLargest: return side(*std::ranges::max_element(sizes, less));
    case CombineSizeMode::fitSmallest: return side(*std::ranges::min_element(sizes, less));
    case CombineSizeMode::custom: return double(std::max(settings.customPrimarySize, 16));
    case CombineSizeMode::original: return std::nullopt;
    }
    return std::nullopt;
}

// Downwards (vertical) or rightwards: one strip along the joining axis. Written for downwards;
// rightwards runs the same steps on transposed sizes and transposes the result back.
CombineLayoutResult computeStripLayout(std::span<const QSizeF> sizes, const CombineSettings& settings, double m,
                                       double s, bool vertical) {
    std::vector<QSizeF> scaled;
    scaled.reserve(sizes.size());
    // The target is measured on the untransposed sizes, while `scaled` holds (across, along)
    // pairs, so from here on width() means across and height() means along in both directions.
    const std::optional<double> target = commonTarget(sizes, settings, vertical);
    for (const QSizeF& size : sizes) {
        const double across = vertical ? size.width() : size.height();
        const double along = vertical ? size.height() : size.width();
        // A size with no extent across can't give a ratio, so it keeps its own lengths, as every
        // picture does when there is no target.
        if (target && across > 0) {
            const double ratio = *target / across;
            // The ratio uses the unrounded target, and the length along is kept at 1 or more. With
            // a target of 400, a 200 × 100 picture in a vertical strip becomes 400 × 200.
            scaled.emplace_back(R(*target), std::max(R(along * ratio), 1.0));
        } else {
            scaled.emplace_back(across, along);
        }
    }
    double content = 0;
    for (const QSizeF& size : scaled) content = std::max(content, size.width());
    if (scaled.empty()) content = 1;

    CombineLayoutResult result;
    double along = m;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        const QSizeF size = scaled[i];
        double across = m;
        // Alignment only shows where the widths in `scaled` differ, mainly in the original size
        // mode. The centred offset is rounded: content 400 and width 201 give 99.5, so 100.
        switch (settings.alignment) {
        case CombineAlignment::leading: break;
        case CombineAlignment::center: across = m + R((content - size.width()) * 0.5); break;
        case CombineAlignment::trailing: across = m + (content - size.width()); break;
        }
        const QRectF rect = vertical ? QRectF(across, along, size.width(), size.height())
                                     : QRectF(along, across, size.height(), size.width());
        result.placements.push_back({int(i), rect, false});
        along += size.height();
        // Spacing goes between pictures only, so after the loop `along` is the end of the last one
        // and a single margin completes the canvas. Lengths 300 and 200 with margin 10 and spacing
        // 5 start at 10 and 315, end at 515 and give 525.
        if (i + 1 < scaled.size()) along += s;
    }
    const int acrossSide = canvasSide(2 * m + content);
    const int alongSide = canvasSide(m + along);
    result.canvasWidth = vertical ? acrossSide : alongSide;
    result.canvasHeight = vertical ? alongSide : acrossSide;
    return result;
}

CombineLayoutResult computeTileLayout(std::span<const QSizeF> sizes, const CombineSettings& settings, double m,
                                      double s) {
    const int c = std::clamp(settings.columns, 1, 10);
    const int count = int(sizes.size());
    // Division rounding up: 7 pictures in 3 columns take (7 + 2) / 3 = 3 rows.
    const int r = (count + c - 1) / c;
    double cw = 0;
    double ch = 0;
    switch (settings.sizeMode) {
    case CombineSizeMode::referenceFirst:
        cw = sizes.front().width();
        ch = sizes.front().height();
        break;
    case CombineSizeMode::fitLargest:
    case CombineSizeMode::original:
        // Width and height are maximised separately, so the cell may match no picture: 400 × 100
        // and 200 × 300 give 400 × 300.
        for (const QSizeF& size : sizes) {
            cw = std::max(cw, size.width());
            ch = std::max(ch, size.height());
        }
        break;
    case CombineSizeMode::fitSmallest:
        cw = sizes.front().width();
        ch = sizes.front().height();
        for (const QSizeF& size : sizes) {
            cw = std::min(cw, size.width());
            ch = std::min(ch, size.height());
        }
        break;
    case CombineSizeMode::custom:
        cw = std::max(settings.customPrimarySize, 16);
        ch = std::max(settings.customTileHeight, 16);
        break;
    }
    // The original mode shares its cell size with fitLargest; this flag, stored in each placement,
    // is the only difference between the two layouts.
    const bool aspectFill = settings.sizeMode != CombineSizeMode::original;
    CombineLayoutResult result;
    for (int i = 0; i < count; ++i) {
        // Cells fill row by row: with 3 columns, index 4 lands in column 1 of row 1.
        const int column = i % c;
        const int row = i / c;
        result.placements.push_back({i, QRectF(m + (cw + s) * column, m + (ch + s) * row, cw, ch), aspectFill});
    }
    // The width counts all `c` columns even when there are fewer pictures, which leaves the unused
    // cells blank.
    result.canvasWidth = canvasSide(s * (c - 1) + 2 * m + cw * c);
    result.canvasHeight = canvasSide(s * std::max(r - 1, 0) + 2 * m + ch * r);
    return result;
}

}  // namespace

double resolvedTitleBandHeight(const CombineSettings& settings) {
    if (!settings.titleTextEnabled || settings.titleText.trimmed().isEmpty()) return 0;
    // Sizes under 12 count as 12, so a shown title takes at least 39 (38.8 rounded); size 20 gives
    // 54.
    return R(std::max(settings.titleTextSize, 12.0) * 1.9 + 16);
}

CombineLayoutResult computeLayout(std::span<const QSizeF> sizes, const CombineSettings& settings) {
    // Must come before the layouts, which read sizes.front().
    if (sizes.empty()) return CombineLayoutResult::empty();
    const double m = settings.margin >= 0 ? settings.margin : 0;
    const double s = settings.spacing >= 0 ? settings.spacing : 0;
    CombineLayoutResult result;
    switch (settings.direction) {
    case CombineDirection::vertical: result = computeStripLayout(sizes, settings, m, s, true); break;
    case CombineDirection::horizontal: result = computeStripLayout(sizes, settings, m, s, false); break;
    case CombineDirection::tile: result = computeTileLayout(sizes, settings, m, s); break;
    }
    const double band = resolvedTitleBandHeight(settings);
    // The strip and tile layouts know nothing of the title. Moving every rectangle down and
    // growing the canvas by the same whole number keeps the margins below the band intact.
    if (band > 0) {
        for (CombineItemPlacement& placement : result.placements) placement.rect.translate(0, band);
        result.canvasHeight += int(R(band));
        result.titleBandHeight = band;
    }
    return result;
}

CombineLayoutResult computeLayout(std::span<const CombineItem> items, const CombineSettings& settings) {
    std::vector<QSizeF> sizes;
    sizes.reserve(items.size());
    for (const CombineItem& item : items) sizes.push_back(item.orientedPixelSize());
    return computeLayout(std::span<const QSizeF>(sizes), settings);
}

double previewScale(const CombineLayoutResult& layout, std::optional<double> maxPreviewEdge) {
    const double longest = std::max(layout.canvasWidth, layout.canvasHeight);
    // A 4000 × 2000 canvas with an edge of 1000 gives 0.25.
    return maxPreviewEdge && *maxPreviewEdge < longest ? *maxPreviewEdge / longest : 1;
}

QSize bitmapSize(const CombineLayoutResult& layout, std::optional<double> maxPreviewEdge) {
    if (layout.canvasWidth < 1 || layout.canvasHeight < 1) return {};
    const double k = previewScale(layout, maxPreviewEdge);
    // canvasSide keeps a very thin canvas drawable: 4000 × 1 at 0.25 becomes 1000 × 1 instead of
    // losing its height.
    return {canvasSide(k * layout.canvasWidth), canvasSide(k * layout.canvasHeight)};
}

}  // namespace CombineRenderer
