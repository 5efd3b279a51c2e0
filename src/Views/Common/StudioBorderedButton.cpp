/*
 * Sizes and paints a rounded button with an optional symbol and label. The setters store a value
 * and request a repaint, plus a new layout where the size depends on it. sizeHint() and
 * paintEvent() work out the content width separately from the same parts, so a change to the gap
 * or the symbol size has to be made in both.
 */
#include "Views/Common/StudioBorderedButton.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

StudioBorderedButton::StudioBorderedButton(QWidget* parent)
    : StudioButton(parent), labelFont_(StudioFonts::system(11.5, QFont::Medium)) {}

void StudioBorderedButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void StudioBorderedButton::setLabel(const QString& text) {
    if (label_ == text) return;
    label_ = text;
    updateGeometry();
    update();
}

// An invalid colour returns the button to its automatic text colour.
void StudioBorderedButton::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

// An explicit colour wins even while disabled; only the automatic colours fade.
QColor StudioBorderedButton::textColor() const {
    if (textColor_.isValid()) return textColor_;
    if (prominent_) return isEnabled() ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, 0.6f);
    return isEnabled() ? StudioTheme::primaryText(this) : StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.6);
}

double StudioBorderedButton::symbolSide() const {
    return symbolSide_ > 0 ? symbolSide_ : labelFont_.pointSizeF() * 96.0 / 72.0 + 1;
}

QSize StudioBorderedButton::sizeHint() const {
    const double iconSide = symbol_.isEmpty() ? 0 : symbolSide();
    double content = 0;
    if (!symbol_.isEmpty()) content += iconSide;
    if (!label_.isEmpty())
        content += std::ceil(QFontMetricsF(labelFont_).horizontalAdvance(label_)) + (content > 0 ? 4 : 0);
    // A floor for the content, so a shorter label need not shrink the button.
    content = std::max(content, double(minContentWidth_));
    const QMargins m = contentsMargins();
    // Contents margins replace the built-in padding and the 22 pixel minimum height.
    if (!m.isNull()) {
        const double textHeight = std::max(QFontMetricsF(labelFont_).height(), symbolSide_ > 0 ? iconSide : 0);
        return {int(std::ceil(content)) + m.left() + m.right(), int(std::ceil(textHeight)) + m.top() + m.bottom()};
    }
    // An explicit symbol of 18 without a label gives 32 by 26; with the default symbol size the
    // height stays 22.
    return {int(std::ceil(content)) + 14, symbolSide_ > 0 ? std::max(22, symbolSide_ + 8) : 22};
}

void StudioBorderedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, prominent_ || !contentsMargins().isNull() ? 6 : 5,
                        prominent_ || !contentsMargins().isNull() ? 6 : 5);
    // Prominent wins over tint, and tint over the card colour.
    QColor fill = prominent_        ? StudioTheme::accent(this)
                  : tint_.isValid() ? StudioTheme::withOpacity(tint_, 0.22)
                                    : StudioTheme::cardBackground(this);
    if (isDown() && isEnabled())
        fill = fill.darker(108);
    else if (isHovered() && isEnabled())
        fill = fill.lighter(103);
    painter.fillPath(path, isEnabled() ? fill : StudioTheme::withOpacity(fill, 0.6));
    painter.setPen(QPen(prominent_ ? QColor(Qt::transparent) : StudioTheme::border(this), 1));
    painter.drawPath(path);

    const QColor color = textColor();
    const double iconSide = symbolSide();
    const double labelWidth = label_.isEmpty() ? 0 : std::ceil(QFontMetricsF(labelFont_).horizontalAdvance(label_));
    const double content =
        (symbol_.isEmpty() ? 0 : iconSide) + labelWidth + (!symbol_.isEmpty() && labelWidth > 0 ? 4 : 0);
    // Centres symbol, gap and label as one group, also when a minimum width leaves spare room.
    double x = (width() - content) / 2;
    if (!symbol_.isEmpty()) {
        // Whole pixels for the glyph's box, so it is drawn once at its size and not resampled.
        const double side = std::round(iconSide);
        SymbolIcons::paint(painter, QRectF(std::round(x), std::round((height() - side) / 2), side, side), symbol_,
                           color);
        x += iconSide + 4;
    }
    if (!label_.isEmpty()) {
        painter.setFont(labelFont_);
        painter.setPen(color);
        // One extra pixel of slack keeps the label from being clipped at its measured width.
        const QRectF textRect = symbol_.isEmpty() ? QRectF(rect()) : QRectF(x, 0, labelWidth + 1, height());
        painter.drawText(textRect, Qt::AlignCenter, label_);
    }
}
