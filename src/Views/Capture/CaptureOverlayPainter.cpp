#include "Views/Capture/CaptureOverlayPainter.h"

#include "Engine/DropShadow.h"
#include "Models/CaptureOverlayLayout.h"
#include "State/CaptureOverlaySharedState.h"
#include "State/CaptureOverlayViewState.h"
#include "Views/Common/StudioFonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

namespace Layout = CaptureOverlayLayout;
using CaptureSelectionGeometry::MagnifierBrightRegion;

QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// A soft shadow of a fixed shape, blurred once and reused (handles, loupe, action bar).
struct ShadowSprite {
    QImage image;
    QPointF origin;  // where the sprite's top-left goes relative to the shape's origin
};

const ShadowSprite& shadowSprite(const QString& key, const QPainterPath& shape, const DropShadow::Style& style,
                                 double dpr) {
    static QHash<QString, ShadowSprite> sprites;
    const QString fullKey = key + QString::number(dpr);
    if (const auto it = sprites.constFind(fullKey); it != sprites.cend()) return *it;
    const double margin = style.blur * 2 + std::abs(style.offset.y()) + std::abs(style.offset.x()) + 2;
    const QRectF area = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    QImage image((area.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QTransform toImage = QTransform::fromScale(dpr, dpr).translate(-area.x(), -area.y());
    DropShadow::paint(image, toImage.map(shape), {style.offset * dpr, style.blur * dpr, style.opacity});
    image.setDevicePixelRatio(dpr);
    return *sprites.insert(fullKey, ShadowSprite{image, area.topLeft()});
}

void drawShadow(QPainter& painter, const QString& key, const QPainterPath& shapeAtOrigin, QPointF at,
                const DropShadow::Style& style) {
    const ShadowSprite& sprite = shadowSprite(key, shapeAtOrigin, style, painter.device()->devicePixelRatioF());
    painter.drawImage(at + sprite.origin, sprite.image);
}

QFont pillFont() {
    static const QFont font = StudioFonts::system(11.5, QFont::Medium);
    return font;
}

double pillWidthFor(const QString& text, double viewWidth) {
    return Layout::labelPillWidth(QFontMetricsF(pillFont()).horizontalAdvance(text), viewWidth);
}

void drawLabelPill(QPainter& painter, QPointF origin, double width, const QString& text) {
    const QRectF pill(origin, QSizeF(width, Layout::pillHeight));
    QPainterPath path;
    path.addRoundedRect(pill, 12, 12);
    painter.fillPath(path, rgba(0.08, 0.09, 0.12, 0.88));
    painter.setPen(QPen(rgba(1, 1, 1, 0.18), 0.8));
    painter.drawPath(path);
    painter.setFont(pillFont());
    const QFontMetricsF metrics(pillFont());
    const double textHeight = metrics.height();
    const QRectF textRect(pill.x() + 10, pill.y() + (Layout::pillHeight - textHeight) / 2, std::max(width - 20, 0.0),
                          textHeight);
    painter.setPen(rgba(1, 1, 1, 0.94));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, textRect.width()));
}

void drawTopHintPill(QPainter& painter, const QString& text, QSizeF view) {
    const double width = pillWidthFor(text, view.width());
    drawLabelPill(painter, Layout::topHintOrigin(width, view), width, text);
}

void fillOutside(QPainter& painter, const QRectF& bounds, const QRectF& hole, const QColor& colour) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(bounds);
    path.addRect(hole);
    painter.fillPath(path, colour);
}

void strokeCross(QPainter& painter, QPointF c, double halfX, double halfY, const QRectF& span, const QPen& under,
                 const QPen& over) {
    for (const QPen& pen : {under, over}) {
        painter.setPen(pen);
        painter.drawLine(QPointF(halfX < 0 ? span.left() : c.x() - halfX, c.y()),
                         QPointF(halfX < 0 ? span.right() : c.x() + halfX, c.y()));
        painter.drawLine(QPointF(c.x(), halfY < 0 ? span.top() : c.y() - halfY),
                         QPointF(c.x(), halfY < 0 ? span.bottom() : c.y() + halfY));
    }
}

QPointF pixelCentre(QPointF p) {
    return {std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5};
}

void drawCrosshair(QPainter& painter, QPointF at, const QRectF& bounds) {
    strokeCross(painter, pixelCentre(at), -1, -1, bounds, QPen(rgba(0, 0, 0, 0.36), 2), QPen(rgba(1, 1, 1, 0.78), 1));
}

void drawPrecisionReticle(QPainter& painter, QPointF at) {
    strokeCross(painter, pixelCentre(at), 8, 8, {}, QPen(rgba(0, 0, 0, 0.72), 2.2), QPen(rgba(0.26, 0.68, 1.0, 0.98), 1.2));
}

// The 11 × 11 frozen pixels around (px, py); outside the image they are opaque (20, 21, 26).
QImage loupePatch(const QImage& image, int px, int py) {
    constexpr int radius = 5;
    QImage patch(2 * radius + 1, 2 * radius + 1, QImage::Format_RGBA8888_Premultiplied);
    const QRgb outside = qRgba(20, 21, 26, 255);
    for (int y = 0; y < patch.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(patch.scanLine(y));
        const int sy = py - radius + y;
        for (int x = 0; x < patch.width(); ++x) {
            const int sx = px - radius + x;
            const bool inside = sx >= 0 && sy >= 0 && sx < image.width() && sy < image.height();
            // RGBA8888 bytes are copied as they are.
            if (inside) row[x] = reinterpret_cast<const quint32*>(image.constScanLine(sy))[sx];
            else patch.setPixel(x, y, outside);
        }
    }
    return patch;
}

void drawLoupe(QPainter& painter, const CaptureOverlayViewState& state, QPointF contentPoint, QPointF viewPoint,
               MagnifierBrightRegion brightRegion) {
    const QImage& image = state.snapshot().image;
    if (image.isNull()) return;
    const QSizeF view = state.viewSize();
    const int px = int(std::floor(contentPoint.x() * image.width() / std::max(view.width(), 1.0)));
    const int py = int(std::floor(contentPoint.y() * image.height() / std::max(view.height(), 1.0)));
    const QImage patch = loupePatch(image, px, py);
    const bool sampled = px >= 0 && py >= 0 && px < image.width() && py < image.height();

    const QPointF origin = Layout::loupeOrigin(viewPoint, view);
    const QRectF panel(origin, Layout::loupeSize);
    QPainterPath panelShape;
    panelShape.addRoundedRect(QRectF(QPointF(0, 0), Layout::loupeSize), 10, 10);
    drawShadow(painter, QStringLiteral("loupe"), panelShape, origin, {QPointF(0, 4), 12, 0.45});
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 10, 10);
    painter.fillPath(panelPath, rgba(0.08, 0.09, 0.12, 0.94));
    painter.setPen(QPen(rgba(1, 1, 1, 0.22), 1));
    painter.drawPath(panelPath);

    const QRectF area = Layout::loupeImageArea(origin);
    QPainterPath areaPath;
    areaPath.addRoundedRect(area, 6, 6);
    painter.save();
    painter.setClipPath(areaPath);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, patch);
    fillOutside(painter, area, Layout::loupeBrightRect(brightRegion, area), rgba(0, 0, 0, 0.44));
    const QPointF centre(std::floor(area.center().x()) + 0.5, std::floor(area.center().y()) + 0.5);
    for (const QPen& pen : {QPen(rgba(0, 0, 0, 0.55), 2), QPen(rgba(1, 1, 1, 0.92), 1)}) {
        painter.setPen(pen);
        painter.drawLine(QPointF(area.left(), centre.y()), QPointF(area.right(), centre.y()));
        painter.drawLine(QPointF(centre.x(), area.top()), QPointF(centre.x(), area.bottom()));
    }
    painter.restore();
    painter.setPen(QPen(rgba(1, 1, 1, 0.24), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(areaPath);

    QColor colour = Qt::black;
    if (sampled) {
        const QRgb premultiplied = reinterpret_cast<const quint32*>(image.constScanLine(py))[px];
        const auto* b = reinterpret_cast<const uchar*>(&premultiplied);
        colour = QColor::fromRgba(qUnpremultiply(qRgba(b[0], b[1], b[2], b[3])));
    }
    static const QFont colourFont = StudioFonts::monospaced(10.5, QFont::DemiBold);
    static const QFont positionFont = StudioFonts::monospaced(10);
    painter.setFont(colourFont);
    painter.setPen(rgba(1, 1, 1, 0.95));
    const QString hex = QStringLiteral("#%1%2%3")
                            .arg(colour.red(), 2, 16, QLatin1Char('0'))
                            .arg(colour.green(), 2, 16, QLatin1Char('0'))
                            .arg(colour.blue(), 2, 16, QLatin1Char('0'))
                            .toUpper();
    painter.drawText(QRectF(origin.x() + 28, origin.y() + 127, 100, 14), Qt::AlignLeft | Qt::AlignTop, hex);
    if (sampled) {
        const QRectF swatch(origin.x() + 12, origin.y() + 129, 11, 11);
        painter.fillRect(swatch, colour);
        painter.setPen(QPen(rgba(1, 1, 1, 0.35), 0.75));
        painter.drawRect(swatch);
    }
    painter.setFont(positionFont);
    painter.setPen(rgba(1, 1, 1, 0.68));
    painter.drawText(QRectF(origin.x() + 12, origin.y() + 143, 116, 14), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("(%1, %2)").arg(px).arg(py));
}

void drawHandles(QPainter& painter, const QRectF& viewRect) {
    QPainterPath circle;
    circle.addEllipse(QRectF(-4.5, -4.5, 9, 9));
    for (const SelectionHandle handle : allSelectionHandles) {
        const QPointF at = SelectionHandles::position(handle, viewRect);
        drawShadow(painter, QStringLiteral("handle"), circle, at, {QPointF(0, 1), 3, 0.35});
        const QPainterPath placed = circle.translated(at);
        painter.fillPath(placed, Qt::white);
        painter.setPen(QPen(rgba(0.2, 0.52, 0.98, 1), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(placed);
    }
}

void drawSelectionOverlay(QPainter& painter, const CaptureOverlayViewState& state, const QRectF& contentRect,
                          const QRectF& viewRect, bool showHandles) {
    const QSizeF view = state.viewSize();
    const QRectF bounds(QPointF(0, 0), view);
    fillOutside(painter, bounds, viewRect, rgba(0, 0, 0, 0.42));
    if (viewRect.width() >= 1 && viewRect.height() >= 1) {
        const QRectF border = Layout::borderRect(viewRect);
        QPen pen(rgba(0, 0, 0, 0.92), 1);
        pen.setDashPattern({5, 5});
        painter.setBrush(Qt::NoBrush);
        painter.setPen(pen);
        painter.drawRect(border);
        pen.setColor(rgba(1, 1, 1, 0.96));
        pen.setDashOffset(5);
        painter.setPen(pen);
        painter.drawRect(border);
    }
    const QString size = Layout::pixelSizeText(contentRect.size(), state.snapshot().backingScaleFactor);
    const double width = pillWidthFor(size, view.width());
    drawLabelPill(painter, Layout::sizeLabelOrigin(viewRect, width, view), width, size);
    if (showHandles) drawHandles(painter, viewRect);
}

void drawWindowModeOverlay(QPainter& painter, const CaptureOverlayViewState& state) {
    const QSizeF view = state.viewSize();
    const QRectF bounds(QPointF(0, 0), view);
    const auto window = state.hoveredWindow();
    const QRectF k = window ? Layout::windowRectInView(*window, state.snapshot().appKitFrame, view) : QRectF();
    if (!window || k.width() < 2 || k.height() < 2) {
        painter.fillRect(bounds, rgba(0, 0, 0, 0.28));
        return;
    }
    fillOutside(painter, bounds, k, rgba(0, 0, 0, 0.34));
    painter.fillRect(k, rgba(0.22, 0.56, 1.0, 0.16));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rgba(0.24, 0.58, 1.0, 0.98), 2.5));
    painter.drawRect(k.adjusted(1.25, 1.25, -1.25, -1.25));
    painter.setPen(QPen(rgba(1, 1, 1, 0.45), 1));
    painter.drawRect(k.adjusted(3, 3, -3, -3));
    const QString label = Layout::windowLabelText(*window, state.snapshot().backingScaleFactor);
    const double width = pillWidthFor(label, view.width());
    drawLabelPill(painter, Layout::windowLabelOrigin(k, width, view), width, label);
}

void drawActionBarShadow(QPainter& painter, const QRectF& frame) {
    QPainterPath bar;
    bar.addRoundedRect(QRectF(QPointF(0, 0), frame.size()), 11, 11);
    drawShadow(painter, QStringLiteral("actionBar"), bar, frame.topLeft(), {QPointF(0, 4), 10, 0.48});
}

}  // namespace

namespace CaptureOverlayPainter {

void paint(QPainter& painter, const CaptureOverlayViewState& state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const CaptureOverlaySharedState& shared = state.sharedState();
    const QSizeF view = state.viewSize();
    const QRectF bounds(QPointF(0, 0), view);
    const auto hover = state.hoverPoint();
    const bool zoomed = state.holdZoomViewport().has_value();

    if (shared.isWindowMode) {
        drawWindowModeOverlay(painter, state);
        if (hover || state.hoveredWindow() || state.pointerOnDisplay()) {
            drawTopHintPill(painter, Layout::windowModeHint(shared.shadowStyle), view);
        }
        return;
    }
    const auto selection = state.selection();
    if (!selection) {
        painter.fillRect(bounds, rgba(0, 0, 0, 0.08));
        if (hover) {
            drawCrosshair(painter, state.contentToView(*hover), bounds);
            if (!zoomed && shared.showMagnifier) {
                drawLoupe(painter, state, *hover, *hover, MagnifierBrightRegion::topLeft);
            }
        }
        if (const auto hint = state.activePrecisionStatusHint()) drawTopHintPill(painter, *hint, view);
        else if (hover || state.pointerOnDisplay()) drawTopHintPill(painter, Layout::modeInstruction(shared.mode), view);
        return;
    }
    const bool gesture = state.gestureRuns();
    drawSelectionOverlay(painter, state, *selection, state.contentToView(*selection),
                         shared.isSelectionLocked && !gesture);
    if (const auto bar = state.actionBarFrame()) drawActionBarShadow(painter, *bar);
    if (gesture && hover && (zoomed || state.isSystemCursorHidden())) {
        drawPrecisionReticle(painter, state.contentToView(*hover));
    }
    const auto& drag = state.dragMode();
    const bool loupeGesture = std::holds_alternative<CaptureDrag::Resizing>(drag) ||
                              (std::holds_alternative<CaptureDrag::Drawing>(drag) && !state.isSpacePanning());
    if (!zoomed && shared.showMagnifier && hover && loupeGesture) {
        drawLoupe(painter, state, *hover, *hover, state.activeMagnifierBrightRegion(*hover));
    }
    if (const auto hint = state.activePrecisionStatusHint()) drawTopHintPill(painter, *hint, view);
}

}  // namespace CaptureOverlayPainter
