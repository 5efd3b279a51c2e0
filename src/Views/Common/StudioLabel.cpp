/*
 * Paints the text itself in place of QLabel, with the label's own font, alignment, wrapping and
 * contents rectangle.
 */
#include "Views/Common/StudioLabel.h"

#include <QPainter>

StudioLabel::StudioLabel(const QString& text, StudioTheme::Role role, const QFont& font, QWidget* parent)
    : QLabel(text, parent), role_(role) {
    setFont(font);
    // Keeps QLabel's size calculation in step with paintEvent, which draws markup literally.
    setTextFormat(Qt::PlainText);
}

QColor StudioLabel::textColor() const { return StudioTheme::color(role_, this); }

void StudioLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor());
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    painter.drawText(contentsRect(), flags, text());
}
