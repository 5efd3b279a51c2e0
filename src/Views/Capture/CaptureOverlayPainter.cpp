/*
 * Turns the view state into pictures in two layers: paintBackdrop() draws the frozen image and its
 * dimming, and paint() draws the borders, labels, cursors and loupe above it. backdrop() and
 * damage() describe the same picture as data, so a caller can compare two pictures and repaint the
 * difference. These descriptions repeat the geometry and conditions of the drawing code, so a
 * change to what is drawn, or where, must be carried into them as well. The state is read and not
 * changed; the loupe's pixel cache is the one thing kept between calls.
 */
#include "Views/Capture/CaptureOverlayPainter.h"

#include "Engine/DropShadow.h"
#include "Models/Capture/CaptureOverlayLayout.h"
#include "State/Capture/CaptureOverlaySharedState.h"
#include "State/Capture/CaptureOverlayViewState.h"
#include "Views/Common/StudioFonts.h"

#include <QDataStream>
#include <QIODevice>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

namespace Layout = CaptureOverlayLayout;
using CaptureSelectionGeometry::MagnifierBrightRegion;

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

QFont pillFont() {
    // Made on the first call and kept, so repaints don't build the font again. Measuring and
    // drawing share it, which keeps pill widths true to their text.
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
    // 10 pt of padding on each side. A pill narrower than 20 pt gets a text width of 0 instead of
    // a negative one, and text that doesn't fit is elided on the right.
    const QRectF textRect(pill.x() + 10, pill.y() + (Layout::pillHeight - textHeight) / 2, std::max(width - 20, 0.0),
                          textHeight);
    painter.setPen(rgba(1, 1, 1, 0.94));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, textRect.width()));
}

void drawTopHintPill(QPainter& painter, const QString& text, QSizeF view) {
    const double width = pillWidthFor(text, view.width());
    drawLabelPill(painter, Layout::topHintOrigin(width, view), width, text);
}

void fillOutside(QPainter& painter, const QRectF& bounds, const QRectF& hole, const QColor& colour) {
    QPainterPath path;
    // Under the odd-even rule a point inside both rectangles counts twice and stays unfilled. The
    // hole must lie within the bounds, or its overhang is painted: with bounds 0 to 100 and a hole
    // 90 to 120, the strip 100 to 120 would be filled.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(bounds);
    path.addRect(hole);
    painter.fillPath(path, colour);
}

// A negative half length makes that arm run across the whole of `span`; otherwise it reaches that
// far from the centre and `span` is not used. Both arms are drawn with the wide dark pen before
// the thin light one, so the cross has a dark edge and shows on light and dark images alike.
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

// A 1 pt line centred on a half coordinate fills one column or row instead of blurring over two:
// 12.3 becomes 12.5, and the line covers 12 to 13.
QPointF pixelCentre(QPointF p) { return {std::floor(p.x()) + 0.5, std::floor(p.y()) + 0.5}; }

void drawCrosshair(QPainter& painter, QPointF at, const QRectF& bounds) {
    strokeCross(painter, pixelCentre(at), -1, -1, bounds, QPen(rgba(0, 0, 0, 0.36), 2), QPen(rgba(1, 1, 1, 0.78), 1));
}

void drawPrecisionReticle(QPainter& painter, QPointF at) {
    strokeCross(painter, pixelCentre(at), 8, 8, {}, QPen(rgba(0, 0, 0, 0.72), 2.2),
                QPen(rgba(0.26, 0.68, 1.0, 0.98), 1.2));
}

// `contentPoint` chooses the pixels to magnify and `viewPoint` places the panel. Without pixels,
// or without a patch at that point, nothing is drawn.
void drawLoupe(QPainter& painter, const CaptureOverlayViewState& state, const CachedPixelBuffer* pixels,
               QPointF contentPoint, QPointF viewPoint, MagnifierBrightRegion brightRegion) {
    if (!pixels) return;
    const QSizeF view = state.viewSize();
    // Scales from view points to image pixels: in a view 1920 wide over an image 3840 wide, x =
    // 100.5 becomes pixel 201. The lower limit of 1 avoids dividing by zero for an empty view.
    const QPointF pixel(contentPoint.x() * pixels->width() / std::max(view.width(), 1.0),
                        contentPoint.y() * pixels->height() / std::max(view.height(), 1.0));
    const auto patch = pixels->patchImage(pixel, 5);
    if (!patch) return;
    const std::optional<SampledPixelColor> sample = pixels->sample(pixel);

    const QPointF origin = Layout::loupeOrigin(viewPoint, view);
    const QRectF panel(origin, Layout::loupeSize);
    QPainterPath panelShape;
    panelShape.addRoundedRect(QRectF(QPointF(0, 0), Layout::loupeSize), 10, 10);
    DropShadow::paint(painter, panelShape.translated(origin), {QPointF(0, 4), 12, 0.45});
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 10, 10);
    painter.fillPath(panelPath, rgba(0.08, 0.09, 0.12, 0.94));
    painter.setPen(QPen(rgba(1, 1, 1, 0.22), 1));
    painter.drawPath(panelPath);

    const QRectF area = Layout::loupeImageArea(origin);
    QPainterPath areaPath;
    areaPath.addRoundedRect(area, 6, 6);
    // The clip and the switched-off smoothing apply to the magnified patch alone; restore() ends
    // both before the outline and text are drawn. Without smoothing, enlarged pixels stay sharp
    // squares.
    painter.save();
    painter.setClipPath(areaPath);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, *patch);
    fillOutside(painter, area, Layout::loupeBrightRect(brightRegion, area), rgba(0, 0, 0, 0.44));
    // The cross marks the middle of the patch, on a half coordinate for the same reason as in
    // pixelCentre().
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

    // With no sample the text falls back to black, #000000, and the swatch below is left out.
    const QColor colour = sample ? QColor(sample->r, sample->g, sample->b, sample->a) : QColor(Qt::black);
    static const QFont colourFont = StudioFonts::monospaced(10.5, QFont::DemiBold);
    static const QFont positionFont = StudioFonts::monospaced(10);
    painter.setFont(colourFont);
    painter.setPen(rgba(1, 1, 1, 0.95));
    // Each channel is padded to two hex digits, so 10, 200, 255 reads #0AC8FF rather than #AC8FF.
    const QString hex = QStringLiteral("#%1%2%3")
                            .arg(colour.red(), 2, 16, QLatin1Char('0'))
                            .arg(colour.green(), 2, 16, QLatin1Char('0'))
                            .arg(colour.blue(), 2, 16, QLatin1Char('0'))
                            .toUpper();
    painter.drawText(QRectF(origin.x() + 28, origin.y() + 127, 100, 14), Qt::AlignLeft | Qt::AlignTop, hex);
    if (sample) {
        const QRectF swatch(origin.x() + 12, origin.y() + 129, 11, 11);
        painter.fillRect(swatch, colour);
        painter.setPen(QPen(rgba(1, 1, 1, 0.35), 0.75));
        painter.drawRect(swatch);
    }
    painter.setFont(positionFont);
    painter.setPen(rgba(1, 1, 1, 0.68));
    // The position is in image pixels, not view points, rounded down to the pixel that holds the
    // point.
    painter.drawText(QRectF(origin.x() + 12, origin.y() + 143, 116, 14), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("(%1, %2)").arg(int(std::floor(pixel.x()))).arg(int(std::floor(pixel.y()))));
}

void drawHandles(QPainter& painter, const QRectF& viewRect) {
    QPainterPath circle;
    // Built around the origin once, then moved to each handle's position.
    circle.addEllipse(QRectF(-4.5, -4.5, 9, 9));
    for (const SelectionHandle handle : allSelectionHandles) {
        const QPointF at = SelectionHandles::position(handle, viewRect);
        DropShadow::paint(painter, circle.translated(at), {QPointF(0, 1), 3, 0.35});
        const QPainterPath placed = circle.translated(at);
        painter.fillPath(placed, Qt::white);
        painter.setPen(QPen(rgba(0.2, 0.52, 0.98, 1), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(placed);
    }
}

// `contentRect` supplies the size that the label states, `viewRect` the place where things are
// drawn. The two differ under zoom, and the label must go on telling the captured size.
void drawSelectionOverlay(QPainter& painter, const CaptureOverlayViewState& state, const QRectF& contentRect,
                          const QRectF& viewRect, bool showHandles) {
    const QSizeF view = state.viewSize();
    if (viewRect.width() >= 1 && viewRect.height() >= 1) {
        const QRectF border = Layout::borderRect(viewRect);
        QPen pen(rgba(0, 0, 0, 0.92), 1);
        pen.setDashPattern({5, 5});
        painter.setBrush(Qt::NoBrush);
        painter.setPen(pen);
        painter.drawRect(border);
        pen.setColor(rgba(1, 1, 1, 0.96));
        // Dash lengths count in pen widths, here 1. Shifting the second pass by 5 puts its white
        // dashes into the gaps of the black ones, so the border alternates and shows on any image.
        pen.setDashOffset(5);
        painter.setPen(pen);
        painter.drawRect(border);
    }
    const QString size = Layout::pixelSizeText(contentRect.size(), state.snapshot().backingScaleFactor);
    const double width = pillWidthFor(size, view.width());
    // The hint pill shares the view with the size label, so its frame, when there is one, goes
    // into the label's placement.
    std::optional<QRectF> hint;
    if (const auto text = state.activePrecisionStatusHint())
        hint = Layout::topHintFrame(pillWidthFor(*text, view.width()), view);
    drawLabelPill(painter, Layout::sizeLabelOrigin(viewRect, width, view, hint), width, size);
    if (showHandles) drawHandles(painter, viewRect);
}

// The hovered window's frame in this view, when it is big enough to be highlighted.
std::optional<QRectF> highlightedWindowRect(const CaptureOverlayViewState& state) {
    const auto window = state.hoveredWindow();
    if (!window) return std::nullopt;
    const QRectF k = Layout::windowRectInView(*window, state.snapshot().screenFrame, state.viewSize());
    if (k.width() < 2 || k.height() < 2) return std::nullopt;
    return k;
}

void drawWindowModeOverlay(QPainter& painter, const CaptureOverlayViewState& state) {
    const QSizeF view = state.viewSize();
    const auto highlighted = highlightedWindowRect(state);
    if (!highlighted) return;
    const QRectF k = *highlighted;
    const auto window = state.hoveredWindow();
    painter.fillRect(k, rgba(0.22, 0.56, 1.0, 0.16));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rgba(0.24, 0.58, 1.0, 0.98), 2.5));
    // The inset is half the 2.5 pt pen, so the blue frame stays within the window's edge and
    // covers 0 to 2.5. The white line at 3, 1 pt wide, covers 2.5 to 3.5 and so touches it without
    // overlap.
    painter.drawRect(k.adjusted(1.25, 1.25, -1.25, -1.25));
    painter.setPen(QPen(rgba(1, 1, 1, 0.45), 1));
    painter.drawRect(k.adjusted(3, 3, -3, -3));
    const QString label = Layout::windowLabelText(*window, state.snapshot().backingScaleFactor);
    const double width = pillWidthFor(label, view.width());
    drawLabelPill(painter, Layout::windowLabelOrigin(k, width, view), width, label);
}

void drawActionBarShadow(QPainter& painter, const QRectF& frame) {
    QPainterPath bar;
    bar.addRoundedRect(frame, 11, 11);
    DropShadow::paint(painter, bar, {QPointF(0, 4), 10, 0.48});
}

}  // namespace

namespace CaptureOverlayPainter {

Backdrop backdrop(const CaptureOverlayViewState& state) {
    const CaptureOverlaySharedState& shared = state.sharedState();
    const QRectF bounds(QPointF(0, 0), state.viewSize());
    // The lightest dimming, 0.08, holds while there is neither window mode nor a selection. A
    // selection raises it to 0.42; window mode uses 0.34 around a highlighted window and 0.28
    // without one.
    Backdrop result{.dim = 0.08, .bright = {}, .zoomed = state.holdZoomViewport().has_value()};
    std::optional<QRectF> bright;
    if (shared.isWindowMode) {
        bright = highlightedWindowRect(state);
        result.dim = bright ? 0.34 : 0.28;
    } else if (const auto selection = state.selection()) {
        bright = state.contentToView(*selection);
        result.dim = 0.42;
    }
    // Clipped to the view because fillOutside() would shade whatever part of the hole stuck out.
    if (bright) result.bright = bright->intersected(bounds);
    return result;
}

void paintBackdrop(QPainter& painter, const CaptureOverlayViewState& state) {
    const QRectF bounds(QPointF(0, 0), state.viewSize());
    const Backdrop look = backdrop(state);
    // The frozen image at its own pixels (sharp squares while zoomed), then the dimming as plain
    // rectangles around the bright part: solid fills are the fastest thing a full screen can take.
    const auto zoom = state.holdZoomViewport();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(zoom ? zoom->backdropFrame() : bounds, state.snapshot().image);
    const QColor shade = rgba(0, 0, 0, look.dim);
    // An empty bright part means no selection or highlight, or one wholly outside this view, and
    // the whole view is shaded.
    if (look.bright.isEmpty())
        painter.fillRect(bounds, shade);
    else
        fillOutside(painter, bounds, look.bright, shade);
    painter.restore();
}

QRegion drawnAbove(const CaptureOverlayViewState& state) {
    QRegion region = damage(state).region;
    // The highlight's tint and frame; its label is in the damage.
    if (state.sharedState().isWindowMode)
        if (const auto window = highlightedWindowRect(state)) region += window->toAlignedRect().adjusted(-2, -2, 2, 2);
    return region;
}

// The region is a generous estimate built from the state without drawing: the crosshair, reticle
// and loupe areas go in whenever there is a hover point, even if paint() would draw just some of
// them. Too large costs a little repainting; too small would leave stale marks on screen.
Damage damage(const CaptureOverlayViewState& state) {
    const CaptureOverlaySharedState& shared = state.sharedState();
    const QSizeF view = state.viewSize();
    const auto selection = state.selection();
    const auto zoom = state.holdZoomViewport();
    const auto hovered = state.hoveredWindow();
    QByteArray kind;
    // Anything that alters the picture beyond the listed areas goes into these bytes. The zoom's
    // origin and scale move the whole image, and another hovered window moves the highlight, so a
    // change in any of them gives a different kind.
    QDataStream(&kind, QIODevice::WriteOnly)
        << shared.isWindowMode << selection.has_value() << zoom.has_value() << (zoom ? zoom->contentOrigin : QPointF())
        << (zoom ? zoom->scale : 0.0) << (hovered ? hovered->windowID : 0u);
    QRegion region(QRect(0, 0, int(view.width()), 56));  // the hint pill's band
    const auto add = [&](const QRectF& rect) { region += rect.toAlignedRect(); };
    if (const auto hover = state.hoverPoint()) {
        const QPointF at = state.contentToView(*hover);
        add(QRectF(0, at.y() - 3, view.width(), 6));  // crosshair
        add(QRectF(at.x() - 3, 0, 6, view.height()));
        add(QRectF(at.x() - 12, at.y() - 12, 24, 24));  // reticle
        // The margin holds the loupe's shadow, with more room below because the shadow is shifted
        // 4 pt down.
        add(QRectF(Layout::loupeOrigin(at, view), Layout::loupeSize).adjusted(-16, -16, 16, 24));
    }
    if (selection) {
        const QRectF rect = state.contentToView(*selection);
        // Handles have a radius of 4.5 and a 1.5 pt outline, so they reach 4.5 + 0.75 = 5.25 pt
        // from their centres; the rest of the 10 is for their shadows.
        add(rect.adjusted(-10, -10, 10, 10));
        const QPointF label = Layout::sizeLabelOrigin(rect, 0, view);
        // The band spans the full view width, so the label's x and text width don't matter and a
        // width of 0 will do above.
        add(QRectF(0, label.y() - 2, view.width(), Layout::pillHeight + 4));
    }
    if (const auto bar = state.actionBarFrame()) add(bar->adjusted(-16, -16, 16, 24));
    return {region, kind};
}

const CachedPixelBuffer* LoupePixels::of(const QImage& image) {
    // `made` is separate from `buffer` so that a failed conversion is remembered too and not tried
    // again at each repaint. After the first call the image argument is ignored, so one
    // LoupePixels must stay with one image. The returned pointer is into this struct and lasts no
    // longer than it does.
    if (!made) {
        buffer = CachedPixelBuffer::make(image);
        made = true;
    }
    return buffer ? &*buffer : nullptr;
}

// Takes one of three paths: window mode, no selection yet, or a selection. The first two return
// early. Order within a path is stacking order, so the hint pill comes last and lies over the
// rest.
void paint(QPainter& painter, const CaptureOverlayViewState& state, LoupePixels& loupePixels) {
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
        if (hover) {
            drawCrosshair(painter, state.contentToView(*hover), bounds);
            if (!zoomed && shared.showMagnifier) {
                // The loupe is left out while zoomed, and the same point serves here as content
                // point and view point. The pixel buffer is requested in this branch alone, so a
                // view that never shows a loupe never converts its image.
                drawLoupe(painter, state, loupePixels.of(state.snapshot().image), *hover, *hover,
                          MagnifierBrightRegion::topLeft);
            }
        }
        // A precision hint takes the place of the general instruction, as both use the pill at the
        // top. It shows even when the pointer is elsewhere.
        if (const auto hint = state.activePrecisionStatusHint())
            drawTopHintPill(painter, *hint, view);
        else if (hover || state.pointerOnDisplay())
            drawTopHintPill(painter, Layout::modeInstruction(shared.mode), view);
        return;
    }
    const bool gesture = state.gestureRuns();
    drawSelectionOverlay(painter, state, *selection, state.contentToView(*selection),
                         shared.isSelectionLocked && !gesture);
    if (const auto bar = state.actionBarFrame()) drawActionBarShadow(painter, *bar);
    // During a gesture the reticle marks the exact point when the view is zoomed or the system
    // cursor is hidden.
    if (gesture && hover && (zoomed || state.isSystemCursorHidden())) {
        drawPrecisionReticle(painter, state.contentToView(*hover));
    }
    const auto& drag = state.dragMode();
    // The loupe helps place an edge or corner, so it accompanies resizing and drawing. Holding
    // space while drawing turns it off.
    const bool loupeGesture = std::holds_alternative<CaptureDrag::Resizing>(drag) ||
                              (std::holds_alternative<CaptureDrag::Drawing>(drag) && !state.isSpacePanning());
    if (!zoomed && shared.showMagnifier && hover && loupeGesture) {
        drawLoupe(painter, state, loupePixels.of(state.snapshot().image), *hover, *hover,
                  state.activeMagnifierBrightRegion(*hover));
    }
    if (const auto hint = state.activePrecisionStatusHint()) drawTopHintPill(painter, *hint, view);
}

}  // namespace CaptureOverlayPainter
