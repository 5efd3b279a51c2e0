/*
 * Paints a colour swatch inside a rainbow ring and edits its colour through the shared dialog. A
 * click passes the current colour and a callback to the coordinator; each colour that comes back
 * goes through written, then setColor, then colorEdited. Calling setColor directly emits nothing.
 */
#include "Views/Common/StudioColorPanelButton.h"

#include "Models/L10n.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioColorPanelCoordinator.h"
#include "Views/Common/StudioTheme.h"

#include <QConicalGradient>
#include <QPainter>

#include <cmath>

StudioColorPanelButton::StudioColorPanelButton(bool supportsOpacity, double size, QWidget* parent)
    : StudioButton(parent), supportsOpacity_(supportsOpacity), size_(size) {
    InstantTooltip::attach(this, L10n::text(QStringLiteral("自定义颜色")));
    connect(this, &QAbstractButton::clicked, this, [this] {
        StudioColorPanelCoordinator::shared().present(color_, supportsOpacity_,
                                                      [this, guard = QPointer(this)](const RGBAColor& c) {
            // The callback can outlive the button inside the coordinator, so it must check the
            // guard before touching any member.
            if (!guard) return;
            const RGBAColor next = written(c, supportsOpacity_);
            setColor(next);
            emit colorEdited(next);
        });
    });
}

RGBAColor StudioColorPanelButton::written(const RGBAColor& received, bool supportsOpacity) {
    // Without opacity, alpha 0.4 from the dialog is written as 1.0.
    return {received.red, received.green, received.blue, supportsOpacity ? received.alpha : 1.0};
}

void StudioColorPanelButton::setColor(const RGBAColor& color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

QSize StudioColorPanelButton::sizeHint() const {
    const int side = int(std::ceil(size_));
    return {side, side};
}

QColor StudioColorPanelButton::innerFill() const {
    // At alpha 0.01 or below the theme's card colour stands in for the centre.
    return color_.alpha > 0.01 ? color_.toQColor() : StudioTheme::cardBackground(this);
}

void StudioColorPanelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 22 this spans 0.5 to 21.5, leaving room for half the outline's width on each side.
    const QRectF box(0.5, 0.5, size_ - 1, size_ - 1);
    QConicalGradient rainbow(box.center(), 0);
    const QColor stops[] = {Qt::red,  QColor(255, 149, 0), Qt::yellow, Qt::green, Qt::cyan,
                            Qt::blue, QColor(175, 82, 222)};
    for (int i = 0; i < 7; ++i) rainbow.setColorAt(i / 7.0, stops[i]);
    // Closes the circle on the starting red, as the loop stops at 6/7.
    rainbow.setColorAt(1, Qt::red);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rainbow);
    painter.drawEllipse(box);
    painter.setBrush(innerFill());
    painter.drawEllipse(box.adjusted(3, 3, -3, -3));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.26), 1));
    painter.drawEllipse(box);
}
