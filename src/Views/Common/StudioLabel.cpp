#include "Views/Common/StudioLabel.h"

#include <QPainter>

StudioLabel::StudioLabel(const QString& text, StudioTheme::Role role, const QFont& font, QWidget* parent)
    : QLabel(text, parent), role_(role) {
    setFont(font);
    setTextFormat(Qt::PlainText);
}

void StudioLabel::setRole(StudioTheme::Role role, double opacity) {
    role_ = role;
    opacity_ = opacity;
    explicit_ = QColor();
    update();
}

void StudioLabel::setExplicitColor(const QColor& color) {
    explicit_ = color;
    update();
}

QColor StudioLabel::textColor() const {
    if (explicit_.isValid()) return explicit_;
    return StudioTheme::withOpacity(StudioTheme::color(role_, this), opacity_);
}

void StudioLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor());
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    painter.drawText(contentsRect(), flags, text());
}
