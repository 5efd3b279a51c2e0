/*
 * Sizes and paints a button with a trash icon and, unless compact, a title beside it. The size
 * hints and the painting use the same icon size, gap and padding, so a change to one of these
 * figures has to be made in all three places. When the layout gives less than the hint, painting
 * shortens the title and keeps the icon whole.
 */
#include "Views/Editor/VorlixClearButton.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
QFont titleFont() { return StudioFonts::system(11, QFont::Medium); }
constexpr double gap = 4;
}  // namespace

VorlixClearButton::VorlixClearButton(QWidget* parent)
    : StudioButton(parent), title_(L10n::text(QStringLiteral("清空标注"))) {
    setAccessibleName(title_);
    InstantTooltip::attach(this, L10n::text(QStringLiteral("清空当前所有标注对象")), std::nullopt,
                           StudioTooltipEdge::bottom);
}

void VorlixClearButton::setCompact(bool compact) {
    if (compact_ == compact) return;
    compact_ = compact;
    // The compact form has another size hint, so the layout must ask again; a repaint alone would
    // keep the old width.
    updateGeometry();
    update();
}

double VorlixClearButton::iconSide() const { return (compact_ ? 11.5 : 11) * 96.0 / 72.0; }

// Adds up icon, gap and title, with padding on both sides. The height takes the taller of icon and
// text in both forms, plus 5 above and below.
QSize VorlixClearButton::sizeHint() const {
    const double padX = compact_ ? 7 : 8;
    double content = iconSide();
    if (!compact_) content += gap + std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(title_));
    const double h = std::max(iconSide(), QFontMetricsF(titleFont()).height()) + 2 * 5;
    return {int(std::ceil(content + 2 * padX)), int(std::ceil(h))};
}

// Leaves out the gap and title: at full density about 14.7 + 16 rounds up to 31 pixels. The height
// equals the hint's.
QSize VorlixClearButton::minimumSizeHint() const {
    const double padX = compact_ ? 7 : 8;
    return {int(std::ceil(iconSide() + 2 * padX)), sizeHint().height()};
}

void VorlixClearButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RoundedFill::rect(painter, QRectF(rect()), 7, StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.6));
    const QColor color = StudioTheme::subtleText(this);
    const double side = iconSide();
    const double padX = compact_ ? 7 : 8;
    // The title gets its full width or what is left after padding, icon and gap, and never less
    // than zero in a very narrow button.
    const double titleWidth =
        compact_ ? 0
                 : std::max(0.0, std::min(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(title_)),
                                          width() - 2 * padX - side - gap));
    // Icon and title are centred as one group, so extra width is shared equally between both
    // sides.
    double x = (width() - side - (compact_ ? 0 : gap + titleWidth)) / 2;
    SymbolIcons::paint(painter, QRectF(x, (height() - side) / 2, side, side), QStringLiteral("trash"), color);
    if (compact_) return;
    x += side + gap;
    painter.setFont(titleFont());
    painter.setPen(color);
    // The extra pixel keeps rounding from eliding a title that just fits.
    const QString title = QFontMetricsF(titleFont()).elidedText(title_, Qt::ElideRight, titleWidth + 1);
    painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
}
