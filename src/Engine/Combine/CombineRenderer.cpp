// The drawing half of the combine renderer.
#include "Engine/Combine/CombineRenderer.h"

#include "Engine/Collage/CollageCellPixels.h"
#include "Engine/Combine/CombineItems.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/ImageMemoryPool.h"
#include "Platform/Desktop/HugePageImage.h"
#include "Platform/Images/DecoderBudget.h"
#include "Platform/SharedPoolWait.h"
#include "Platform/WorkerPool.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <array>
#include <limits>

namespace CombineRenderer {

namespace {

// The title's face: the CJK sans in bold.
QFont titleFont(double pixelSize, const QPaintDevice& device) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setWeight(QFont::Bold);
    // One point is one pixel of the bitmap.
    font.setPointSizeF(pixelSize * 72.0 / device.logicalDpiY());
    return font;
}

// Rows [top, bottom) of a bitmap as a bitmap of their own over the same memory, so every drawing
// happens at small coordinates however tall the canvas is.
QImage rows(QImage& canvas, int top, int bottom) {
    QImage band(canvas.scanLine(top), canvas.width(), bottom - top, canvas.bytesPerLine(), canvas.format());
    band.setDotsPerMeterX(canvas.dotsPerMeterX());
    band.setDotsPerMeterY(canvas.dotsPerMeterY());
    return band;
}

// What every drawing step of one output needs to know.
struct Frame {
    CombineLayoutResult layout;
    QSize size;
    double k = 1;
    bool preview = false;
    bool natural = false;
    QColor background;
    double radius = 0;
};

Frame frameOf(CombineLayoutResult layout, const CombineSettings& settings, std::optional<double> maxPreviewEdge) {
    Frame frame;
    frame.size = bitmapSize(layout, maxPreviewEdge);
    frame.k = previewScale(layout, maxPreviewEdge);
    frame.layout = std::move(layout);
    frame.preview = maxPreviewEdge.has_value();
    frame.natural = settings.direction == CombineDirection::tile && settings.sizeMode == CombineSizeMode::original;
    // Alpha 0 leaves the canvas transparent; anything else fills it, translucent or not.
    frame.background = settings.background.alpha > 0 ? settings.background.toQColor() : QColor(Qt::transparent);
    frame.radius = std::max(frame.k * settings.cornerRadius, 0.0);
    return frame;
}

QRectF targetOf(const Frame& frame, const CombineItemPlacement& placement) {
    const double k = frame.k;
    return {placement.rect.x() * k, placement.rect.y() * k, placement.rect.width() * k, placement.rect.height() * k};
}

// The size a picture of `source` size is drawn at in its placement; empty when nothing visible is drawn.
QSizeF drawSizeOf(const Frame& frame, const CombineItemPlacement& placement, QSizeF itemSize, QSizeF source) {
    const QRectF target = targetOf(frame, placement);
    if (placement.aspectFill) {
        if (source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0) return {};
        const double f = std::max(target.width() / source.width(), target.height() / source.height());
        return {source.width() * f, source.height() * f};
    }
    // Natural size, centred in its cell; the preview draws the thumbnail at the same size.
    if (frame.natural) return itemSize * frame.k;
    return target.size();
}

// A picture drawn at `drawSize`, centred in its target.
QRectF drawRectOf(const QRectF& target, QSizeF drawSize) {
    QRectF drawRect(QPointF(), drawSize);
    drawRect.moveCenter(target.center());
    return drawRect;
}

// The canvas rows [first, last) cut where the grid of bandRows rows cuts them: every drawing step
// lies inside one stretch of the grid, whether the whole canvas or a band of it is drawn.
template <typename Step>
void forEachStretch(int first, int last, const Step& step) {
    for (int top = first; top < last;) {
        const int bottom = std::min((top / bandRows + 1) * bandRows, last);
        step(top, bottom);
        top = bottom;
    }
}

// Runs a drawing step over the canvas rows [top, bottom) with `band` holding rows [bandTop, …):
// over the band's own memory when the step lies inside it, else over a copy of the step's rows of
// the same size, so the step draws exactly what it draws on the whole canvas.
template <typename Draw>
void runStep(QImage& band, int bandTop, int top, int bottom, const Draw& draw) {
    const int bandBottom = bandTop + band.height();
    const int from = std::max(top, bandTop);
    const int to = std::min(bottom, bandBottom);
    if (from >= to) return;
    if (top >= bandTop && bottom <= bandBottom) {
        QImage own = rows(band, top - bandTop, bottom - bandTop);
        draw(own);
        return;
    }
    QImage scratch(band.width(), bottom - top, band.format());
    if (scratch.isNull()) return;
    scratch.fill(Qt::transparent);
    scratch.setDotsPerMeterX(band.dotsPerMeterX());
    scratch.setDotsPerMeterY(band.dotsPerMeterY());
    const qsizetype lineBytes = qsizetype(band.width()) * band.depth() / 8;
    for (int y = from; y < to; ++y) std::memcpy(scratch.scanLine(y - top), band.constScanLine(y - bandTop), lineBytes);
    draw(scratch);
    for (int y = from; y < to; ++y) std::memcpy(band.scanLine(y - bandTop), scratch.constScanLine(y - top), lineBytes);
}

// The picture stretched over drawRect, of which only the part inside target shows; drawn a grid
// stretch at a time, each from its own part of the source. Each part reaches a little past its
// stretch (cut off by the stretch's edge), so the smooth scaling finds its neighbours there and
// the cuts leave no seam.
void drawClipped(QImage& band, int bandTop, const QSize& canvas, const QImage& image, const QRectF& target,
                 const QRectF& drawRect) {
    const QRectF visible = target.intersected(drawRect).intersected(QRectF(QPointF(), QSizeF(canvas)));
    if (visible.isEmpty()) return;
    const double sx = image.width() / drawRect.width();
    const double sy = image.height() / drawRect.height();
    const double reach = std::min(std::ceil(2 / sy) + 2, double(bandRows));
    const int bandBottom = bandTop + band.height();
    const int last = std::min(int(std::ceil(visible.bottom())), canvas.height());
    forEachStretch(std::max(int(std::floor(visible.top())), 0), last, [&](int top, int bottom) {
        if (bottom <= bandTop || top >= bandBottom) return;
        const QRectF piece = visible.intersected(QRectF(0, top - reach, canvas.width(), bottom - top + 2 * reach));
        if (piece.isEmpty()) return;
        const QRectF source((piece.left() - drawRect.left()) * sx, (piece.top() - drawRect.top()) * sy,
                            piece.width() * sx, piece.height() * sy);
        runStep(band, bandTop, top, bottom, [&](QImage& rows) {
            QPainter painter(&rows);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(piece.translated(0, -top), image, source);
        });
    });
}

// Rounds the target's corners off by putting the background back outside the rounded outline;
// with antialiasing the edge pixels blend the two.
void roundCorners(QImage& band, int bandTop, const QSize& canvas, const QRectF& target, double radius,
                  const QColor& background) {
    QPainterPath square;
    square.addRect(target);
    QPainterPath rounded;
    rounded.setFillRule(Qt::WindingFill);
    rounded.addRoundedRect(target, radius, radius);
    const QPainterPath corners = square.subtracted(rounded);
    const int reach = int(std::ceil(radius)) + 1;
    const int top = std::clamp(int(std::floor(target.top())), 0, canvas.height());
    const int bottom = std::clamp(int(std::ceil(target.bottom())), 0, canvas.height());
    for (const auto& [from, to] :
         {std::pair{top, std::min(top + reach, bottom)}, std::pair{std::max(bottom - reach, top), bottom}}) {
        forEachStretch(from, to, [&](int stretchTop, int stretchBottom) {
            runStep(band, bandTop, stretchTop, stretchBottom, [&](QImage& rows) {
                QPainter painter(&rows);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillPath(corners.translated(0, -stretchTop), background);
            });
        });
    }
}

// The title in the first grid stretch (the band is far shorter).
void drawTitle(QImage& band, int bandTop, const Frame& frame, const CombineSettings& settings) {
    runStep(band, bandTop, 0, std::min(frame.size.height(), bandRows), [&](QImage& rows) {
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont font = titleFont(std::max(frame.k * settings.titleTextSize, 10.0), rows);
        // One line always: a stored line break does not break it.
        QString line = settings.titleText;
        line.replace(u'\n', u' ').replace(u'\r', u' ');
        const QFontMetricsF metrics(font, &rows);
        const double width = metrics.horizontalAdvance(line);
        const double x = std::max((frame.size.width() - width) * 0.5, 8.0);
        // The box from descent to ascent centred on the band's middle line.
        const double baseline =
            frame.layout.titleBandHeight * frame.k * 0.5 + (metrics.ascent() - metrics.descent()) * 0.5;
        painter.setFont(font);
        painter.setPen(settings.titleTextColor.toQColor());
        painter.drawText(QPointF(x, baseline), line);
    });
}

// Canvas rows [bandTop, bandTop + band.height()) drawn into `band`, already filled with the
// background. `direct(i, band, bandTop)` may draw placement i's picture itself and say so; else
// `picture(i)` gives it. Both are asked only for placements this band shows.
template <typename Direct, typename Picture>
void drawRows(QImage& band, int bandTop, const Frame& frame, const CombineSettings& settings,
              std::span<const QSizeF> itemSizes, const Direct& direct, const Picture& picture) {
    const int bandBottom = bandTop + band.height();
    const auto& placements = frame.layout.placements;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const CombineItemPlacement& placement = placements[i];
        if (placement.itemIndex < 0 || std::size_t(placement.itemIndex) >= itemSizes.size()) continue;
        const QRectF target = targetOf(frame, placement);
        if (std::ceil(target.bottom()) <= bandTop || std::floor(target.top()) >= bandBottom) continue;
        if (!direct(i, band, bandTop)) {
            const QImage& image = picture(i);
            const QSizeF drawSize =
                drawSizeOf(frame, placement, itemSizes[std::size_t(placement.itemIndex)], QSizeF(image.size()));
            if (image.isNull() || drawSize.width() <= 0 || drawSize.height() <= 0) continue;
            drawClipped(band, bandTop, frame.size, image, target, drawRectOf(target, drawSize));
        }
        const double radius = std::min(std::min(target.width(), target.height()) * 0.5, frame.radius);
        if (radius > 0.5) roundCorners(band, bandTop, frame.size, target, radius, frame.background);
    }
    if (frame.layout.titleBandHeight > 0) drawTitle(band, bandTop, frame, settings);
}

// A picture decoded straight into the bands that show it: where it lies and the next row to read.
struct StreamedPicture {
    PictureRows rows;
    int left = 0;
    int top = 0;
    int nextRow = 0;
};

// `rows` as they go into the bands when drawing would only copy them: drawn at their own size at
// whole pixels, all inside the target and the canvas.
std::optional<StreamedPicture> streamed(const Frame& frame, const CombineItemPlacement& placement, QSizeF itemSize,
                                        PictureRows rows) {
    const QSizeF size(rows.size);
    const QSizeF drawSize = drawSizeOf(frame, placement, itemSize, size);
    if (rows.size.isEmpty() || drawSize.width() != size.width() || drawSize.height() != size.height()) {
        return std::nullopt;
    }
    const QRectF target = targetOf(frame, placement);
    const QRectF drawRect = drawRectOf(target, size);
    const bool wholePixels =
        drawRect.left() == std::floor(drawRect.left()) && drawRect.top() == std::floor(drawRect.top());
    if (!wholePixels || !target.contains(drawRect) || !QRectF(QPointF(), QSizeF(frame.size)).contains(drawRect)) {
        return std::nullopt;
    }
    return StreamedPicture{std::move(rows), int(drawRect.left()), int(drawRect.top()), 0};
}

std::vector<QSizeF> orientedSizes(std::span<const CombineItem> items) {
    std::vector<QSizeF> sizes;
    sizes.reserve(items.size());
    for (const CombineItem& item : items) sizes.push_back(item.orientedPixelSize());
    return sizes;
}

}  // namespace

QImage orientedSource(const CombineItem& item, bool preview, QSizeF drawnSize) {
    // The drawn size is of the oriented picture; its longer side is the same unturned.
    return CollageCellPixels::applyCellOrientation(
        preview ? item.thumbnail : CombineItems::fullPicture(item, drawnSize), item.quarterTurns, item.flipHorizontal,
        item.flipVertical);
}

bool fitsOutputBudget(QSize size) { return DecoderBudget::allows(size.width(), size.height()); }

std::optional<QImage> render(std::span<const CombineItem> items, const CombineSettings& settings,
                             std::optional<double> maxPreviewEdge, const Orienter& orient, ImageMemoryPool* memory) {
    return renderRows(items, settings, maxPreviewEdge, 0, std::numeric_limits<int>::max(), orient, memory);
}

std::optional<QImage> renderRows(std::span<const CombineItem> items, const CombineSettings& settings,
                                 std::optional<double> maxPreviewEdge, int top, int bottom, const Orienter& orient,
                                 ImageMemoryPool* memory) {
    const Frame frame = frameOf(computeLayout(items, settings), settings, maxPreviewEdge);
    if (frame.layout.canvasWidth < 1 || frame.layout.canvasHeight < 1) return std::nullopt;
    top = std::max(top, 0);
    bottom = std::min(bottom, frame.size.height());
    if (top >= bottom || !fitsOutputBudget(QSize(frame.size.width(), bottom - top))) return std::nullopt;
    std::optional<QImage> band;
    if (memory) {
        QImage pooled = memory->image(QSize(frame.size.width(), bottom - top), ImageIOHelper::bitmapFormat);
        if (!pooled.isNull()) {
            pooled.fill(frame.background);
            pooled.setColorSpace(QColorSpace::SRgb);
            band = std::move(pooled);
        }
    }
    if (!band) band = ImageIOHelper::makeImage(frame.size.width(), bottom - top, frame.background);
    if (!band) return std::nullopt;
    const std::vector<QSizeF> sizes = orientedSizes(items);
    // Each picture oriented once, however many steps draw it.
    std::vector<std::optional<QImage>> pictures(frame.layout.placements.size());
    const auto none = [](std::size_t, QImage&, int) { return false; };
    drawRows(*band, top, frame, settings, sizes, none, [&](std::size_t i) -> const QImage& {
        if (!pictures[i]) {
            const CombineItemPlacement& placement = frame.layout.placements[i];
            const QSizeF size = sizes[std::size_t(placement.itemIndex)];
            pictures[i] = orient(items[std::size_t(placement.itemIndex)], frame.preview,
                                 drawSizeOf(frame, placement, size, size));
        }
        return *pictures[i];
    });
    return band;
}

std::optional<PictureRows> orientedRows(const CombineItem& item) {
    if ((item.quarterTurns & 3) != 0 || item.flipHorizontal || item.flipVertical) return std::nullopt;
    std::optional<JpegScaledReader::Rows> rows = CombineItems::fullPictureRows(item);
    if (!rows) return std::nullopt;
    const QSize size = rows->size();
    auto reader = std::make_shared<JpegScaledReader::Rows>(std::move(*rows));
    return PictureRows{
        size, [reader](uchar* first, qsizetype stride, int count) { return reader->read(first, stride, count); }};
}

bool renderBands(std::span<const QSizeF> sizes, const CombineSettings& settings, const PictureSource& source,
                 const BandSink& sink, const RowSource& rowSource) {
    const Frame frame = frameOf(computeLayout(sizes, settings), settings, std::nullopt);
    if (frame.layout.canvasWidth < 1 || frame.layout.canvasHeight < 1) return false;
    const int height = frame.size.height();
    // Two bands: one drawn while the other is encoded.
    std::array<std::optional<QImage>, 2> bands;
    for (int i = 0; i < std::min(2, (height + bandRows - 1) / bandRows); ++i) {
        bands[std::size_t(i)] =
            ImageIOHelper::makeImage(frame.size.width(), std::min(height, bandRows), frame.background);
        if (!bands[std::size_t(i)]) return false;
    }
    const auto& placements = frame.layout.placements;
    const auto fetch = [&](std::size_t i) {
        const int item = placements[i].itemIndex;
        const QSizeF size = sizes[std::size_t(item)];
        return source(item, drawSizeOf(frame, placements[i], size, size));
    };
    // Whether placement i is read as rows, opened the first time it is asked.
    std::vector<std::optional<StreamedPicture>> streams(placements.size());
    std::vector<bool> tried(placements.size(), false);
    const auto readAsRows = [&](std::size_t i) {
        if (!tried[i]) {
            tried[i] = true;
            const int item = placements[i].itemIndex;
            if (rowSource && bands[0]->format() == ImageIOHelper::bitmapFormat) {
                if (std::optional<PictureRows> rows = rowSource(item)) {
                    streams[i] = streamed(frame, placements[i], sizes[std::size_t(item)], std::move(*rows));
                }
            }
        }
        return streams[i].has_value();
    };
    // Each picture decoded into the memory of the one before it: fresh pages are cleared by the system
    // first, which on a busy or virtualised machine costs more than the decoding.
    beginHugePageRecycling();
    const auto recycling = qScopeGuard([] { endHugePageRecycling(); });
    std::vector<std::optional<QImage>> pictures(placements.size());
    const SharedPoolWait waiting;
    std::vector<std::optional<QFuture<QImage>>> ahead(placements.size());
    std::optional<QFuture<bool>> encoding;
    // Whether the band handed over last, if any, went into the output.
    const auto encoded = [](std::optional<QFuture<bool>>& band) {
        if (!band) return true;
        band->waitForFinished();
        const bool made = band->takeResult();
        band.reset();
        return made;
    };
    // Work still running reads what goes when this returns.
    const auto settle = qScopeGuard([&] {
        if (encoding) encoding->waitForFinished();
        for (std::optional<QFuture<QImage>>& picture : ahead) {
            if (picture) picture->waitForFinished();
        }
    });
    std::size_t nextToMake = 0;
    for (int top = 0, index = 0; top < height; top += bandRows, ++index) {
        QImage rowsOfBand = rows(*bands[std::size_t(index % 2)], 0, std::min(bandRows, height - top));
        // A band's memory is used again two bands later: only refilled.
        if (top >= 2 * bandRows) rowsOfBand.fill(frame.background);
        const auto direct = [&](std::size_t i, QImage& band, int bandTop) {
            if (!readAsRows(i)) return false;
            nextToMake = std::max(nextToMake, i + 1);
            StreamedPicture& picture = *streams[i];
            const int from = std::max(bandTop, picture.top + picture.nextRow);
            const int to = std::min(bandTop + band.height(), picture.top + picture.rows.size.height());
            if (from >= to) return true;
            // A row skipped or the file failing: the rest from the whole picture.
            if (from != picture.top + picture.nextRow ||
                !picture.rows.read(band.scanLine(from - bandTop) + qsizetype(picture.left) * 4, band.bytesPerLine(),
                                   to - from)) {
                streams[i].reset();
                return false;
            }
            picture.nextRow = to - picture.top;
            // The decoder and the file's bytes go with the last row.
            if (picture.nextRow == picture.rows.size.height()) picture.rows.read = nullptr;
            return true;
        };
        drawRows(rowsOfBand, top, frame, settings, sizes, direct, [&](std::size_t i) -> const QImage& {
            if (!pictures[i]) {
                if (ahead[i]) {
                    ahead[i]->waitForFinished();
                    pictures[i] = ahead[i]->takeResult();
                    ahead[i].reset();
                } else {
                    pictures[i] = fetch(i);
                }
                nextToMake = std::max(nextToMake, i + 1);
            }
            return *pictures[i];
        });
        // A picture goes as soon as no later band shows it.
        const int bottom = top + rowsOfBand.height();
        for (std::size_t i = 0; i < placements.size(); ++i) {
            if (pictures[i] && std::ceil(targetOf(frame, placements[i]).bottom()) <= bottom) pictures[i].reset();
        }
        // The next picture, unless read as rows, is made (decoded, turned) on a worker while this band
        // is encoded. Started only now, after the finished ones went, so a band of pictures one under
        // the other never has more than two held at full size.
        if (nextToMake < placements.size() && !ahead[nextToMake] && !readAsRows(nextToMake)) {
            ahead[nextToMake] = WorkerPool::start(WorkerPool::shared(), fetch, nextToMake);
        }
        if (!encoded(encoding)) return false;
        encoding = WorkerPool::start([&sink, band = std::move(rowsOfBand), top]() mutable { return sink(band, top); });
    }
    return encoded(encoding);
}

}  // namespace CombineRenderer
