/*
 * Paints a selectable card by hand: a tint for selection or hover, a miniature window on a
 * backdrop, a title row and finally the border. paintEvent() lays these out from the constants
 * below, and sizeHint() adds up the same constants. Whether the style includes a shadow decides
 * the backdrop, the window's inset and its corner radius. Selected and hovered states come from
 * the base class.
 */
#include "Views/Settings/WindowShadowStyleCard.h"

#include "Engine/CheckerboardTile.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioShadow.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// The heights stack as 8 + 50 + 6 + 16 + 8 = 88, the card's height in sizeHint(). Changing one
// here moves both the painting and the size.
constexpr double inset = 8;
constexpr double previewHeight = 50;
constexpr double spacing = 6;
constexpr double titleHeight = 16;

QColor srgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, float(opacity)); }

QString title(WindowCaptureShadowStyle style) { return L10n::text(rawValue(style)); }

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A radius of 2 gives the 4-high bars fully round ends; the 6-high accent bar keeps a short
// straight side.
void bar(QPainter& painter, double x, double y, double w, double h, const QColor& color) {
    painter.fillPath(rounded(QRectF(x, y, w, h), 2), color);
}

}  // namespace

WindowShadowStyleCard::WindowShadowStyleCard(WindowCaptureShadowStyle style, QWidget* parent)
    : SelectableTile(parent), style_(style) {
    setAccessibleName(title(style));
    // Cards may stretch sideways to share a row, while the height stays at the hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // No focus ring, as the card is chosen with the pointer.
    setFocusPolicy(Qt::NoFocus);
}

QSize WindowShadowStyleCard::sizeHint() const { return {160, int(inset * 2 + previewHeight + spacing + titleHeight)}; }

void WindowShadowStyleCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = isSelected() ? 2 : 1;
    // A stroke is centred on its path, so the path is moved in by half the line width. With the
    // selected width of 2 it moves in by 1, and the outer half of the border is not cut off at the
    // widget's edge.
    const QPainterPath face = rounded(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 10);
    if (isSelected())
        painter.fillPath(face, StudioTheme::withOpacity(StudioTheme::accent(this), 0.1));
    else if (isHovered())
        painter.fillPath(face, StudioTheme::withOpacity(StudioTheme::canvasBackground(this), 0.45));

    paintPreview(painter, QRectF(inset, inset, width() - inset * 2, previewHeight));

    // Title row: mark and title, centred under the preview.
    const QFont font = StudioFonts::system(11.5, isSelected() ? QFont::DemiBold : QFont::Medium);
    const QString text = title(style_);
    const double markSide = 12;
    // Measured with the font actually drawn, so the heavier font of a selected card is centred by
    // its own width.
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const double rowWidth = markSide + 5 + textWidth;
    const double rowY = inset + previewHeight + spacing;
    // A 60-wide title makes a row of 12 + 5 + 60 = 77, which starts at 41.5 in a card 160 wide.
    const double x = (width() - rowWidth) / 2;
    SymbolIcons::paint(painter, QRectF(x, rowY + (titleHeight - markSide) / 2, markSide, markSide),
                       isSelected() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                       isSelected() ? StudioTheme::accent(this) : StudioTheme::subtleText(this));
    painter.setFont(font);
    painter.setPen(StudioTheme::primaryText(this));
    // The text box is 2 wider than measured, leaving slack for rounding.
    painter.drawText(QRectF(x + markSide + 5, rowY, textWidth + 2, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     text);

    painter.strokePath(face, QPen(isSelected() ? StudioTheme::accent(this) : StudioTheme::border(this), line));
}

void WindowShadowStyleCard::paintPreview(QPainter& painter, const QRectF& box) const {
    const bool shadow = WindowCaptureShadowStyles::includesShadow(style_);
    const QPainterPath frame = rounded(box, 7);
    painter.save();
    painter.setClipPath(frame);
    if (shadow) {
        const QImage tile = CheckerboardTile::image(CheckerboardTile::side(7));
        // Starts the pattern at the preview's corner; otherwise the squares would be aligned to
        // the widget's origin.
        painter.setBrushOrigin(box.topLeft());
        if (!tile.isNull()) painter.fillRect(box, QBrush(tile));
    } else {
        painter.fillRect(box, StudioTheme::canvasBackground(this));
    }
    // The wider inset leaves room for the shadow inside the clipped box. The 50-high preview then
    // holds a window 30 high with a shadow, or 42 high without.
    const double windowInset = shadow ? 10 : 4;
    const QRectF window = box.adjusted(windowInset, windowInset, -windowInset, -windowInset);
    // Goes under the window, so it is painted first. Its radius of 6 matches the one
    // paintMiniWindow() uses for styles with a shadow.
    if (shadow) StudioShadow::paint(painter, this, rounded(window, 6), 8, 0.45, QPointF(0, 4));
    paintMiniWindow(painter, window);
    // Lifts the clip before the frame is stroked, as the clip would cut away the outer half of
    // that line.
    painter.restore();
    painter.strokePath(frame, QPen(StudioTheme::border(this), 1));
}

// A dark window whatever the appearance; only the accent bar follows the theme.
void WindowShadowStyleCard::paintMiniWindow(QPainter& painter, const QRectF& box) const {
    const double radius = WindowCaptureShadowStyles::includesShadow(style_) ? 6 : 2;
    const QPainterPath outline = rounded(box, radius);
    painter.save();
    // Keeps the square fills below inside the rounded corners and trims bars that reach past the
    // window's bottom edge.
    painter.setClipPath(outline);
    painter.fillRect(box, srgb(0.12, 0.13, 0.16));
    const QRectF titleBar(box.left(), box.top(), box.width(), 15);
    painter.fillRect(titleBar, srgb(0.22, 0.23, 0.26));
    const QColor lights[] = {srgb(1, 0.37, 0.34), srgb(1, 0.74, 0.18), srgb(0.16, 0.79, 0.25)};
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(lights[i]);
        // Circles 6 wide start at 7, 17 and 27, leaving gaps of 4. In the 15-high title bar they
        // span 4.5 to 10.5.
        painter.drawEllipse(QRectF(box.left() + 7 + i * 10, titleBar.center().y() - 3, 6, 6));
    }
    const QRectF sidebar(box.left(), titleBar.bottom(), 40, box.bottom() - titleBar.bottom());
    painter.fillRect(sidebar, srgb(0.16, 0.17, 0.2));
    bar(painter, sidebar.left() + 6, sidebar.top() + 6, 24, 4, white(0.24));
    bar(painter, sidebar.left() + 6, sidebar.top() + 14, 20, 4, white(0.14));
    bar(painter, sidebar.left() + 6, sidebar.top() + 22, 22, 4, white(0.14));
    const double contentLeft = sidebar.right() + 6;
    // This equals the window's width less 54. A 124-wide window leaves 70; one narrower than 54
    // gives 0 rather than a negative width.
    const double contentWidth = std::max(0.0, box.right() - 8 - contentLeft);
    bar(painter, contentLeft, sidebar.top() + 6, contentWidth, 6,
        StudioTheme::withOpacity(StudioTheme::accent(this), 0.85));
    // The two grey lines stop at 54 and 40, and shrink with the content area when it is narrower.
    bar(painter, contentLeft, sidebar.top() + 17, std::min(54.0, contentWidth), 4, white(0.2));
    bar(painter, contentLeft, sidebar.top() + 26, std::min(40.0, contentWidth), 4, white(0.12));
    painter.restore();
    painter.strokePath(outline, QPen(white(0.18), 0.8));
}
