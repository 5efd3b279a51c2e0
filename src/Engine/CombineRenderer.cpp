// The drawing half of the combine renderer.
#include "Engine/CombineRenderer.h"

#include "Engine/CollageRenderer.h"
#include "Engine/ImageIOHelper.h"
#include "Platform/Images/DecoderBudget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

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

// Rows [top, bottom) of the canvas as a bitmap of their own over the same memory, so every
// drawing happens at small coordinates however tall the canvas is.
QImage rows(QImage& canvas, int top, int bottom) {
    QImage band(canvas.scanLine(top), canvas.width(), bottom - top, canvas.bytesPerLine(), canvas.format());
    band.setDotsPerMeterX(canvas.dotsPerMeterX());
    band.setDotsPerMeterY(canvas.dotsPerMeterY());
    return band;
}

constexpr int stripRows = 4096;

// The picture stretched over drawRect, of which only the part inside target shows; drawn in strips
// of rows, each from its own part of the source.
void drawClipped(QImage& canvas, const QImage& image, const QRectF& target, const QRectF& drawRect) {
    const QRectF visible = target.intersected(drawRect).intersected(QRectF(canvas.rect()));
    if (visible.isEmpty()) return;
    const double sx = image.width() / drawRect.width();
    const double sy = image.height() / drawRect.height();
    const int last = std::min(int(std::ceil(visible.bottom())), canvas.height());
    for (int top = std::max(int(std::floor(visible.top())), 0); top < last; top += stripRows) {
        const int bottom = std::min(top + stripRows, last);
        const QRectF piece = visible.intersected(QRectF(0, top, canvas.width(), bottom - top));
        if (piece.isEmpty()) continue;
        const QRectF source((piece.left() - drawRect.left()) * sx, (piece.top() - drawRect.top()) * sy,
                            piece.width() * sx, piece.height() * sy);
        QImage band = rows(canvas, top, bottom);
        QPainter painter(&band);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(piece.translated(0, -top), image, source);
    }
}

// Rounds the target's corners off by putting the background back outside the rounded outline;
// with antialiasing the edge pixels blend the two.
void roundCorners(QImage& canvas, const QRectF& target, double radius, const QColor& background) {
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
        if (to <= from) continue;
        QImage band = rows(canvas, from, to);
        QPainter painter(&band);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillPath(corners.translated(0, -from), background);
    }
}

void drawPlacement(QImage& canvas, const QImage& image, const QRectF& target, const QSizeF& drawSize,
                   double cornerRadius, const QColor& background) {
    if (image.isNull() || drawSize.width() <= 0 || drawSize.height() <= 0) return;
    QRectF drawRect(QPointF(), drawSize);
    drawRect.moveCenter(target.center());
    drawClipped(canvas, image, target, drawRect);
    const double radius = std::min(std::min(target.width(), target.height()) * 0.5, cornerRadius);
    if (radius > 0.5) roundCorners(canvas, target, radius, background);
}

void drawTitle(QImage& canvas, const CombineSettings& settings, double band, double k) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = titleFont(std::max(k * settings.titleTextSize, 10.0), canvas);
    // One line always: a stored line break does not break it.
    QString line = settings.titleText;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    const QFontMetricsF metrics(font, &canvas);
    const double width = metrics.horizontalAdvance(line);
    const double x = std::max((canvas.width() - width) * 0.5, 8.0);
    // The box from descent to ascent centred on the band's middle line.
    const double baseline = band * k * 0.5 + (metrics.ascent() - metrics.descent()) * 0.5;
    painter.setFont(font);
    painter.setPen(settings.titleTextColor.toQColor());
    painter.drawText(QPointF(x, baseline), line);
}

}  // namespace

QImage orientedSource(const CombineItem& item, bool preview, QSizeF) {
    return CollageRenderer::applyCellOrientation(preview ? item.thumbnail : item.image, item.quarterTurns,
                                                 item.flipHorizontal, item.flipVertical);
}

bool fitsOutputBudget(QSize size) { return DecoderBudget::allows(size.width(), size.height()); }

std::optional<QImage> render(std::span<const CombineItem> items, const CombineSettings& settings,
                             std::optional<double> maxPreviewEdge, const Orienter& orient) {
    const CombineLayoutResult layout = computeLayout(items, settings);
    if (layout.canvasWidth < 1 || layout.canvasHeight < 1) return std::nullopt;
    const QSize size = bitmapSize(layout, maxPreviewEdge);
    const double k = previewScale(layout, maxPreviewEdge);
    if (!fitsOutputBudget(size)) return std::nullopt;
    // Alpha 0 leaves the canvas transparent; anything else fills it, translucent or not.
    const QColor background = settings.background.alpha > 0 ? settings.background.toQColor() : QColor(Qt::transparent);
    std::optional<QImage> made = ImageIOHelper::makeImage(size.width(), size.height(), background);
    if (!made) return std::nullopt;
    QImage& canvas = *made;

    const bool preview = maxPreviewEdge.has_value();
    const double radius = std::max(k * settings.cornerRadius, 0.0);
    for (const CombineItemPlacement& placement : layout.placements) {
        if (placement.itemIndex < 0 || std::size_t(placement.itemIndex) >= items.size()) continue;
        const CombineItem& item = items[std::size_t(placement.itemIndex)];
        const QRectF target(placement.rect.x() * k, placement.rect.y() * k, placement.rect.width() * k,
                            placement.rect.height() * k);
        const bool natural =
            settings.direction == CombineDirection::tile && settings.sizeMode == CombineSizeMode::original;
        // The size a picture of this size is drawn at; empty when nothing visible is drawn.
        const auto drawSizeOf = [&](QSizeF source) {
            if (placement.aspectFill) {
                if (source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0)
                    return QSizeF();
                const double f = std::max(target.width() / source.width(), target.height() / source.height());
                return QSizeF(source.width() * f, source.height() * f);
            }
            // Natural size, centred in its cell; the preview draws the thumbnail at the same size.
            if (natural) return item.orientedPixelSize() * k;
            return target.size();
        };
        const QImage image = orient(item, preview, drawSizeOf(item.orientedPixelSize()));
        const QSizeF drawSize = drawSizeOf(QSizeF(image.size()));
        drawPlacement(canvas, image, target, drawSize, radius, background);
    }
    if (layout.titleBandHeight > 0) drawTitle(canvas, settings, layout.titleBandHeight, k);
    return canvas;
}

}  // namespace CombineRenderer
