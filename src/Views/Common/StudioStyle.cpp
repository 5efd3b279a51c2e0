/*
 * Passes each primitive except the check box indicator on to the base style and paints that one
 * itself. The colours follow the option's palette and state, and the sizes scale with the option's
 * rectangle. The box is drawn first, then a tick or a dash on top.
 */
#include "Views/Common/StudioStyle.h"

#include "Views/Common/StudioTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include <algorithm>

StudioStyle::StudioStyle(const QString& baseStyle) : QProxyStyle(baseStyle) {}

void StudioStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    using StudioTheme::Role;
    // Appearance is judged from the palette, as widget may be null here.
    const bool dark = option->palette.color(QPalette::Window).lightnessF() < 0.5;
    // The partly checked state is filled like the checked one and differs just in its mark.
    const bool on = option->state & (State_On | State_NoChange);
    const bool enabled = option->state & State_Enabled;
    const QColor accent = StudioTheme::color(Role::accent, dark);
    // The outline is the text colour softened: 3:1 or more against every pane in both appearances.
    QColor outline = StudioTheme::withOpacity(StudioTheme::color(Role::primaryText, dark), 0.55);
    // Focus colours the outline only when it came by keyboard, so a mouse click does not.
    if (on || (option->state & State_HasFocus && option->state & State_KeyboardFocusChange)) outline = accent;
    const QColor fill = on ? accent : StudioTheme::color(Role::cardBackground, dark);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled) painter->setOpacity(0.5);
    // The box is the largest centred square: a 20 by 16 rectangle gives side 16, moved 2 to the
    // right.
    const double side = std::min(option->rect.width(), option->rect.height());
    const QRectF box = QRectF(option->rect.x() + (option->rect.width() - side) / 2,
                              option->rect.y() + (option->rect.height() - side) / 2, side, side)
                           .adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(box, side * 0.22, side * 0.22);
    if (on) {
        // Side 16 gives a stroke of 2; below 12 it stays at 1.5 to remain visible.
        QPen mark(Qt::white, std::max(1.5, side / 8));
        mark.setCapStyle(Qt::RoundCap);
        mark.setJoinStyle(Qt::RoundJoin);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        // Turns fractions of the box into points, so the marks scale with it.
        const auto at = [&box](double x, double y) {
            return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
        };
        if (option->state & State_NoChange) {
            painter->drawLine(at(0.28, 0.5), at(0.72, 0.5));
        } else {
            QPainterPath tick(at(0.27, 0.52));
            tick.lineTo(at(0.43, 0.68));
            tick.lineTo(at(0.74, 0.33));
            painter->drawPath(tick);
        }
    }
    painter->restore();
}
