#include "Views/Settings/SettingsTitlebarTabButton.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double iconSide = 13;
constexpr double spacing = 5.5;
constexpr double sidePadding = 12;

QFont titleFont(bool selected) {
    return StudioFonts::system(12.5, selected ? QFont::DemiBold : QFont::Medium);
}

}  // namespace

SettingsTitlebarTabButton::SettingsTitlebarTabButton(SettingsTab tab, QWidget* parent) : StudioButton(parent), tab_(tab) {
    setObjectName(rawValue(tab));
    setAccessibleName(title());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &StudioButton::hoverChanged, this, [this] { update(); });
}

QString SettingsTitlebarTabButton::title() const {
    return L10n::text(rawValue(tab_));
}

void SettingsTitlebarTabButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    updateGeometry();
    update();
}

QSize SettingsTitlebarTabButton::sizeHint() const {
    const double text = QFontMetricsF(titleFont(selected_)).horizontalAdvance(title());
    return {int(std::ceil(sidePadding * 2 + iconSide + spacing + text)), 26};
}

void SettingsTitlebarTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6.5, 6.5);
    if (selected_) painter.fillPath(shape, StudioTheme::accent(this));
    else if (isHovered()) painter.fillPath(shape, StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.08));
    QColor foreground = Qt::white;
    if (!selected_) foreground = isHovered() ? StudioTheme::primaryText(this) : StudioTheme::subtleText(this);
    SymbolIcons::paint(painter, QRectF(sidePadding, (height() - iconSide) / 2, iconSide, iconSide),
                       SettingsTabs::systemImage(tab_), foreground);
    painter.setFont(titleFont(selected_));
    painter.setPen(foreground);
    painter.drawText(QRectF(sidePadding + iconSide + spacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, title());
}
