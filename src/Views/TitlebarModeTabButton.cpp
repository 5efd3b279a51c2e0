#include "Views/TitlebarModeTabButton.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QEvent>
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

TitlebarModeTabButton::TitlebarModeTabButton(AppMode mode, QWidget* parent) : StudioButton(parent), mode_(mode) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!selected_) emit selectRequested(mode_);
    });
    refreshTexts();
}

void TitlebarModeTabButton::refreshTexts() {
    const QString name = AppModes::displayName(mode_);
    setAccessibleName(name);
    InstantTooltip::attach(this, L10n::text(QStringLiteral("切换到%1$@"), name), AppModes::shortcutHint(mode_),
                           StudioTooltipEdge::bottom);
}

void TitlebarModeTabButton::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    updateGeometry();
    update();
}

QColor TitlebarModeTabButton::foregroundColor() const {
    if (selected_) return Qt::white;
    return isHovered() ? StudioTheme::primaryText(this) : StudioTheme::subtleText(this);
}

QColor TitlebarModeTabButton::backgroundColor() const {
    if (selected_) return StudioTheme::accent(this);
    return isHovered() ? StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.08) : QColor(Qt::transparent);
}

QSize TitlebarModeTabButton::sizeHint() const {
    const double title = QFontMetricsF(titleFont(selected_)).horizontalAdvance(AppModes::displayName(mode_));
    return {int(std::ceil(sidePadding * 2 + iconSide + spacing + title)), 26};
}

void TitlebarModeTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6.5, 6.5);
    painter.fillPath(shape, backgroundColor());
    const QColor fg = foregroundColor();
    const double y = (height() - iconSide) / 2;
    SymbolIcons::paint(painter, QRectF(sidePadding, y, iconSide, iconSide), AppModes::systemImage(mode_), fg);
    painter.setFont(titleFont(selected_));
    painter.setPen(fg);
    painter.drawText(QRectF(sidePadding + iconSide + spacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     AppModes::displayName(mode_));
}

void TitlebarModeTabButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refreshTexts();
    StudioButton::changeEvent(event);
}
