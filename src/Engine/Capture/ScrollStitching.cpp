/*
 * Builds one long image from overlapping scroll frames, growing it upwards or downwards as the
 * page moves. Each frame is reduced to row codes and placed against frames whose origins are
 * known. Within the covered range it only updates the tracked position or refreshes content
 * already there; beyond it, a strip is joined to the outer frame at a seam inside their overlap.
 * The image is kept as a list of strips with optional scaled copies, and rendering draws them one
 * below the other. Origins count from the first frame, so they are negative above it.
 */
#include "Engine/Capture/ScrollStitching.h"

#include "Engine/ImageIOHelper.h"
#include "Engine/Capture/ScrollRowMatcher.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ScrollStitching {

namespace {

using Update = ScrollStitcher::Update;
using Position = ScrollStitcher::Position;

std::optional<ScrollMatch> matchFrom(const Position& reference, const ScrollRows& rows) {
    return ScrollRowMatcher::match(*reference.rows, rows);
}

// The current frame alone decides while tracking holds. Otherwise every known position is asked,
// and all that match must name the same origin: a candidate at 200 with offset 140 and one at 300
// with offset 40 agree on 340, while a third naming 300 makes the result none.
std::optional<int> locate(const ScrollStitcher& stitcher, const ScrollRows& rows) {
    if (!stitcher.lost) {
        if (const auto found = matchFrom(*stitcher.current, rows)) return stitcher.current->origin + found->delta;
    }
    std::optional<int> agreed;
    const auto consider = [&](const Position& candidate) {
        const auto found = matchFrom(candidate, rows);
        if (!found) return true;
        const int origin = candidate.origin + found->delta;
        if (agreed && *agreed != origin) return false;
        agreed = origin;
        return true;
    };
    for (const Position* candidate : {&*stitcher.current, &*stitcher.top, &*stitcher.bottom}) {
        if (!consider(*candidate)) return std::nullopt;
    }
    for (const Position& checkpoint : stitcher.checkpoints) {
        if (!consider(checkpoint)) return std::nullopt;
    }
    return agreed;
}

std::optional<QImage> previewOf(const QImage& strip, int previewWidth) {
    // An empty image stands for previews being off, so callers can tell it from a failed scaling,
    // which gives none.
    if (previewWidth < 1) return QImage();
    const int width = std::min(previewWidth, strip.width());
    const int height = std::max(1, int(std::lround(double(strip.height()) * width / strip.width())));
    QImage scaled = strip.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return std::nullopt;
    return scaled;
}

// Keeps checkpoints at least half a viewport apart, so a viewport of 800 rows skips a position 300
// rows from an existing one. For a viewport of one row the spacing is 0 and would let duplicates
// in, hence the separate test.
void addCheckpoint(ScrollStitcher& stitcher, const Position& position) {
    const int spacing = stitcher.viewportHeight / 2;
    const bool crowded = std::ranges::any_of(stitcher.checkpoints, [&](const Position& checkpoint) {
        const int distance = std::abs(checkpoint.origin - position.origin);
        return stitcher.viewportHeight < 2 ? distance == 0 : distance < spacing;
    });
    if (!crowded) stitcher.checkpoints.push_back(position);
}

bool sameRows(const ScrollRows& a, const ScrollRows& b, int first, int end) {
    for (std::size_t j = 0; j < a.bands.size(); ++j) {
        if (!std::equal(a.bands[j].begin() + first, a.bands[j].begin() + end, b.bands[j].begin() + first)) return false;
    }
    return true;
}

// A frame at an edge frame's own place that differs from it shows the settled screen: the edge frame
// was grabbed while the page was still repainting (its lower rows a step behind its upper ones).
// Its strip is rewritten from the later frame.
bool refreshEdge(ScrollStitcher& stitcher, bool above, const Position& placed, const QImage& frame) {
    Position& edge = above ? *stitcher.top : *stitcher.bottom;
    const int first = above ? 0 : stitcher.bottomStripStart;
    const int end = above ? stitcher.topStripEnd : stitcher.viewportHeight;
    if (end <= first || sameRows(*edge.rows, *placed.rows, first, end)) return true;
    const auto strip = copyRows(frame, first, end);
    if (!strip || !replaceEdge(stitcher, above, end - first, *strip)) return false;
    // Checkpoints made from the same grab must follow, or later frames would be matched against
    // the outdated rows. This has to run before edge.rows changes, because the old pointer
    // identifies them.
    for (Position& checkpoint : stitcher.checkpoints) {
        if (checkpoint.origin == edge.origin && checkpoint.rows == edge.rows) checkpoint.rows = placed.rows;
    }
    edge.rows = placed.rows;
    return true;
}

}  // namespace

// Counts 4 bytes per pixel: 128 MiB at width 1000 gives 33554 rows before the cap. The minimum is
// taken in 64 bits, before narrowing to int.
int rowLimit(std::int64_t byteBudget, int width) {
    if (width < 1) return 0;
    return int(std::min<std::int64_t>(byteBudget / 4 / width, maximumRows));
}

// Aims for the middle of the overlap, in rows of the edge frame: 100 rows and an offset of 30
// overlap from row 30 to 99 and give 65. The result is held within the matched span, and the inner
// max keeps the bounds in the order std::clamp requires.
int seamCut(int viewportHeight, int delta, int seamFirst, int seamLast) {
    return std::clamp((viewportHeight + delta) / 2, seamFirst, std::max(seamFirst, seamLast));
}

std::optional<QImage> copyRows(const QImage& image, int first, int end) {
    if (first == 0 && end == image.height()) return image;
    if (end <= first || first < 0 || end > image.height()) return std::nullopt;
    QImage rows = image.copy(0, first, image.width(), end - first);
    if (rows.isNull()) return std::nullopt;
    return rows;
}

// Takes `removing` rows off one end and puts the strip there. Removing 60 rows below pieces of 100
// and 40 drops the 40 and trims the 100 to 80. Every copy that can fail is made before the lists
// are touched, so a false return leaves the stitcher unchanged. The caller keeps the height up to
// date.
bool replaceEdge(ScrollStitcher& stitcher, bool above, int removing, const QImage& strip) {
    auto& pieces = stitcher.pieces;
    const int count = int(pieces.size());
    int r = removing;
    int index = above ? 0 : count - 1;
    const int step = above ? 1 : -1;
    while (index >= 0 && index < count && pieces[std::size_t(index)].height() <= r) {
        r -= pieces[std::size_t(index)].height();
        index += step;
    }
    const bool left = index >= 0 && index < count;
    std::optional<QImage> trimmed;
    std::optional<QImage> trimmedPreview;
    if (r >= 1) {
        if (!left) return false;
        const QImage& piece = pieces[std::size_t(index)];
        trimmed = above ? copyRows(piece, r, piece.height()) : copyRows(piece, 0, piece.height() - r);
        if (!trimmed) return false;
        trimmedPreview = previewOf(*trimmed, stitcher.previewWidth);
        if (!trimmedPreview) return false;
    }
    const auto stripPreview = previewOf(strip, stitcher.previewWidth);
    if (!stripPreview) return false;
    const bool previews = stitcher.previewWidth > 0;
    // The trimmed piece goes in first, while index still points at it; the erasing and inserting
    // below can shift it.
    if (trimmed) {
        pieces[std::size_t(index)] = *trimmed;
        if (previews) stitcher.previewPieces[std::size_t(index)] = *trimmedPreview;
    }
    const auto replace = [&](std::vector<QImage>& list, const QImage& image) {
        if (above) {
            list.erase(list.begin(), list.begin() + index);
            list.insert(list.begin(), image);
        } else {
            list.erase(list.begin() + (index + 1), list.end());
            list.push_back(image);
        }
    };
    if (previews) replace(stitcher.previewPieces, *stripPreview);
    replace(pieces, strip);
    ++stitcher.revision;
    return true;
}

void setPreviewWidth(ScrollStitcher& stitcher, int previewWidth) {
    if (previewWidth == stitcher.previewWidth) return;
    stitcher.previewWidth = previewWidth;
    stitcher.previewPieces.clear();
    if (previewWidth < 1) return;
    for (const QImage& piece : stitcher.pieces) {
        const auto preview = previewOf(piece, previewWidth);
        // Without memory for a copy, previews fall back to the full strips.
        if (!preview) {
            stitcher.previewPieces.clear();
            stitcher.previewWidth = 0;
            return;
        }
        stitcher.previewPieces.push_back(*preview);
    }
}

Update append(ScrollStitcher& stitcher, const QImage& frame) {
    // A frame without width has no rows to place, and the row limit cannot be computed for it.
    if (frame.width() < 1) return Update::seeking;
    if (frame.height() > rowLimit(stitcher.byteBudget, frame.width())) return Update::limit;
    // Contrast words are made only until the image outgrows one viewport; later frames are matched
    // by band signatures alone.
    auto rows = ScrollRowMatcher::makeRows(frame, frame.height() >= stitcher.height);
    if (!rows) return Update::seeking;
    const Position position{0, std::make_shared<const ScrollRows>(std::move(*rows))};

    if (!stitcher.current) {
        const auto preview = previewOf(frame, stitcher.previewWidth);
        if (!preview) return Update::limit;
        stitcher.current = stitcher.top = stitcher.bottom = position;
        stitcher.checkpoints = {position};
        stitcher.pieces = {frame};
        if (stitcher.previewWidth > 0) stitcher.previewPieces = {*preview};
        stitcher.width = frame.width();
        stitcher.viewportHeight = stitcher.height = frame.height();
        stitcher.topStripEnd = stitcher.viewportHeight;
        stitcher.bottomStripStart = 0;
        ++stitcher.revision;
        return Update::added;
    }
    if (frame.width() != stitcher.width || frame.height() != stitcher.viewportHeight) return Update::seeking;

    const auto origin = locate(stitcher, *position.rows);
    if (!origin) {
        // From here on the current position is no longer trusted by itself, and the next frame
        // needs agreement among all known positions.
        stitcher.lost = true;
        return Update::seeking;
    }
    const Position placed{*origin, position.rows};
    if (stitcher.top->origin <= *origin && *origin <= stitcher.bottom->origin) {
        // Until the image has grown, the newest frame simply replaces the only one, so later joins
        // start from the latest content.
        if (stitcher.height == stitcher.viewportHeight) {
            const auto preview = previewOf(frame, stitcher.previewWidth);
            if (!preview) return Update::limit;
            stitcher.pieces = {frame};
            if (stitcher.previewWidth > 0) stitcher.previewPieces = {*preview};
            stitcher.top = stitcher.bottom = placed;
            stitcher.checkpoints = {placed};
            ++stitcher.revision;
        } else if (*origin == stitcher.bottom->origin || *origin == stitcher.top->origin) {
            if (!refreshEdge(stitcher, *origin == stitcher.top->origin, placed, frame)) return Update::limit;
        }
        const bool moved = *origin != stitcher.current->origin;
        stitcher.current = placed;
        stitcher.lost = false;
        return moved ? Update::tracking : Update::stationary;
    }

    const bool above = *origin < stitcher.top->origin;
    const Position& edge = above ? *stitcher.top : *stitcher.bottom;
    const int d = *origin - edge.origin;
    // With a limit of 10000 rows and 9900 in use, an offset of 150 is refused before anything
    // changes.
    if (rowLimit(stitcher.byteBudget, stitcher.width) - std::abs(d) < stitcher.height) return Update::limit;
    // The origin may come from another position than the edge, so the edge itself must confirm it.
    // Its match also supplies the seam range in edge rows.
    const auto confirmed = matchFrom(edge, *placed.rows);
    if (!confirmed || confirmed->delta != d) {
        stitcher.lost = true;
        return Update::seeking;
    }
    const int vH = stitcher.viewportHeight;
    // k and l are the same content row in the edge frame and the new frame. For 800 rows and d =
    // 200 with an unrestricted seam, k is 500 and l is 300: 300 old rows go, 500 new ones come,
    // and the image grows by 200.
    const int k = seamCut(vH, d, confirmed->seamFirst, confirmed->seamLast);
    const int l = k - d;
    const auto strip = above ? copyRows(frame, 0, l) : copyRows(frame, l, vH);
    if (!strip || !replaceEdge(stitcher, above, above ? k : vH - k, *strip)) return Update::limit;
    (above ? stitcher.top : stitcher.bottom) = placed;
    (above ? stitcher.topStripEnd : stitcher.bottomStripStart) = l;
    stitcher.height += std::abs(d);
    addCheckpoint(stitcher, placed);
    stitcher.current = placed;
    stitcher.lost = false;
    return Update::added;
}

std::optional<QImage> render(const ScrollStitcher& stitcher, std::optional<QSizeF> maxSize) {
    if (stitcher.width <= 0 || stitcher.height <= 0) return std::nullopt;
    const double scale =
        maxSize ? std::min({1.0, maxSize->width() / stitcher.width, maxSize->height() / stitcher.height}) : 1.0;
    const int outWidth = int(std::round(std::max(1.0, scale * stitcher.width)));
    const int outHeight = int(std::round(std::max(1.0, scale * stitcher.height)));
    auto image = ImageIOHelper::makeImage(outWidth, outHeight);
    if (!image) return std::nullopt;
    // The scaled copies serve only when they are at least as wide as the output, so they are not
    // enlarged.
    const bool usePreviews = scale < 1.0 && stitcher.previewWidth >= outWidth && !stitcher.previewPieces.empty();
    const auto& strips = usePreviews ? stitcher.previewPieces : stitcher.pieces;
    // Heights of scaled strips are rounded one by one, so their sum sets the vertical scale; the
    // stitcher's height could leave a gap or cut off the end.
    int sourceHeight = 0;
    for (const QImage& strip : strips) sourceHeight += strip.height();
    const int sourceWidth = strips.front().width();
    QPainter painter(&*image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
    painter.scale(double(outWidth) / sourceWidth, double(outHeight) / sourceHeight);
    int y = 0;
    for (const QImage& strip : strips) {
        painter.drawImage(0, y, strip);
        y += strip.height();
    }
    painter.end();
    return image;
}

}  // namespace ScrollStitching
