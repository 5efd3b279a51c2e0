/*
 * Measures and paints the drag-out handle without keeping any state between calls. The size
 * functions give the outer dimensions from the label's measured width, and layout() centres the
 * grip, icon and label as one group within them. draw() paints the chrome of the chosen style
 * first, because that step also returns the foreground colour for the content, then places the
 * content by layout().
 */
#include "Views/Common/DragOutHandleRenderer.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DragOutHandleRenderer {

namespace {

QColor rgb(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

QColor blue(double a) { return rgb(0.24, 0.56, 1.0, a); }

QColor shade(bool white, double a) { return white ? rgb(1, 1, 1, a) : rgb(0, 0, 0, a); }

void strokeDashed(QPainter& painter, const QPainterPath& path, const QColor& color, double width, double on,
                  double off) {
    // The pattern is divided by the width to get lengths in painter units: 3.5 at a width of 1.15
    // becomes about 3.04 pen widths.
    QPen pen(color, width);
    // Qt dash lengths are in units of the pen width.
    pen.setDashPattern({on / width, off / width});
    pen.setDashOffset(0);
    // The default square cap would lengthen each dash by a full pen width and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter.strokePath(path, pen);
}

// Paints the header band look and returns the colour for the icon and label. Disabled is tested
// first, so hovering over a disabled handle does not turn it blue.
QColor drawTitlebarChrome(QPainter& painter, const QRectF& rect, bool dark, bool enabled, bool hovered, bool pressed) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // The inset exceeds half of the widest line (1.35 / 2 = 0.675), so the stroke stays within the
    // rectangle.
    path.addRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
    QColor fill, stroke;
    if (!enabled) {
        fill = shade(dark, dark ? 0.03 : 0.025);
        stroke = shade(dark, dark ? 0.14 : 0.12);
    } else if (pressed) {
        fill = blue(dark ? 0.28 : 0.2);
        stroke = blue(1);
    } else if (hovered) {
        fill = blue(dark ? 0.17 : 0.12);
        stroke = blue(0.9);
    } else {
        fill = shade(dark, dark ? 0.075 : 0.048);
        stroke = shade(dark, dark ? 0.36 : 0.28);
    }
    painter.fillPath(path, fill);
    strokeDashed(painter, path, stroke, hovered || pressed ? 1.35 : 1.15, 3.5, 2.5);
    if (enabled && (hovered || pressed)) return blue(1);
    return shade(dark, enabled ? 0.88 : 0.3);
}

// Paints a solid dark pill with a dashed ring inside it. It takes neither the appearance nor the
// enabled state, so this look is the same in light and dark.
QColor drawFloatingChrome(QPainter& painter, const QRectF& rect, bool hovered, bool pressed) {
    QPainterPath outline;
    const QRectF outer = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    outline.addRoundedRect(outer, rect.height() / 2, rect.height() / 2);
    painter.fillPath(outline, pressed   ? rgb(0.14, 0.34, 0.64, 0.94)
                              : hovered ? rgb(0.12, 0.22, 0.38, 0.92)
                                        : rgb(0.08, 0.09, 0.11, 0.88));
    painter.strokePath(outline, QPen(shade(true, hovered || pressed ? 0.35 : 0.2), 0.75));
    QPainterPath ring;
    const QRectF inner = rect.adjusted(3, 3, -3, -3);
    // Half the height gives round ends: at a height of 30 the ring is 24 high and its radius 12.
    // The floor of 4 applies to very low handles.
    const double radius = std::max(inner.height() / 2, 4.0);
    ring.addRoundedRect(inner, radius, radius);
    strokeDashed(painter, ring, hovered || pressed ? rgb(0.44, 0.72, 1.0, 0.96) : shade(true, 0.44), 1.15, 3.2, 2.4);
    return shade(true, hovered || pressed ? 1 : 0.94);
}

}  // namespace

QString label() { return L10n::text(QStringLiteral("拖出")); }

QFont labelFont() { return StudioFonts::system(11.5, QFont::DemiBold); }

double labelWidth() { return std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(label())); }

QSizeF regularSize() { return {std::max(labelWidth() + 54, 78.0), 26}; }

QSizeF floatingRegularSize() { return {std::max(labelWidth() + 56, 80.0), 30}; }

QSizeF floatingCompactSize() { return {44, 30}; }

QSizeF iconSize(DragOutHandleVisualStyle style) {
    // The "photo" glyph is a little wider than high at its point size.
    const double points = style == DragOutHandleVisualStyle::titlebar ? 12 : 12.5;
    // Rounded up to whole units: 12 points give 15 × 12, and 12.5 points give 15 × 13.
    return {std::ceil(points * 1.2), std::ceil(points)};
}

Layout layout(QSizeF size, QSizeF icon, bool compact) {
    const QFontMetricsF metrics(labelFont());
    const double labelPart = compact ? 0 : labelWidth() + 3.5;
    // The grip's dots span 5.6 (3.7 + 1.9), so 10.6 leaves a gap of 5 before the icon; 3.5
    // separates icon and label.
    const double content = icon.width() + 10.6 + labelPart;
    Layout result;
    // For a compact 44 × 30 handle with a 15 × 13 icon the content is 25.6 wide, so the grip
    // starts at round(9.2) = 9 and the icon at round(19.6) = 20.
    result.gripX = std::round((size.width() - content) / 2);
    result.gripY0 = (size.height() - 10) / 2;
    result.icon = QRectF(std::round(result.gripX + 10.6), std::round((size.height() - icon.height()) / 2), icon.width(),
                         icon.height());
    if (!compact) {
        const double labelHeight = metrics.height();
        result.label = QRectF(std::round(result.gripX + 10.6 + icon.width() + 3.5),
                              std::round((size.height() - labelHeight) / 2), labelWidth(), std::ceil(labelHeight));
    }
    return result;
}

void draw(QPainter& painter, const QRectF& rect, DragOutHandleVisualStyle style, bool dark, bool enabled, bool hovered,
          bool pressed, bool compact) {
    // Saved and restored as a pair, so the caller's transform, pen, brush and font survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // layout() works from an origin at 0, 0, so the painter is moved instead of its results.
    painter.translate(rect.topLeft());
    const QRectF local(QPointF(0, 0), rect.size());
    const QColor fg = style == DragOutHandleVisualStyle::titlebar
                          ? drawTitlebarChrome(painter, local, dark, enabled, hovered, pressed)
                          : drawFloatingChrome(painter, local, hovered, pressed);
    const Layout l = layout(local.size(), iconSize(style), compact);
    QColor dot = fg;
    // Replaces the alpha of the foreground colour, so the dots are fainter than the icon in either
    // style.
    dot.setAlphaF(enabled ? 0.65f : 0.28f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Three rows 4.05 apart with dots 1.9 high make 10, the height layout() centres.
            painter.drawEllipse(QRectF(l.gripX + column * 3.7, l.gripY0 + row * 4.05, 1.9, 1.9));
        }
    }
    SymbolIcons::paint(painter, l.icon, QStringLiteral("photo"), fg);
    if (!compact) {
        painter.setFont(labelFont());
        painter.setPen(fg);
        // One spare unit on the right keeps rounding from clipping the last glyph.
        painter.drawText(l.label.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, label());
    }
    painter.restore();
}

}  // namespace DragOutHandleRenderer
