/*
 * Paints a tool's icon, label and shortcut badge in a row, from a face that the owner sets.
 * setFace() stores the new look and asks for layout and repaint; metrics() then measures the parts
 * for both the size hints and paintEvent(), so the two agree. In a narrow button only the label
 * gives way, while the compact form has no label at all.
 */
#include "Views/Editor/VorlixToolButton.h"

#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double iconPoints = 12.5;
constexpr double padY = 5.5;
constexpr double badgeInsetX = 4;
constexpr double badgeInsetY = 1;

// The active label is bolder and so may be wider, which is why a change of state also renews the
// geometry.
QFont labelFont(bool active) { return StudioFonts::system(11.5, active ? QFont::DemiBold : QFont::Medium); }
QFont badgeFont() { return StudioFonts::monospaced(9.5, QFont::Medium); }

}  // namespace

VorlixToolButton::VorlixToolButton(AnnotationTool tool, QWidget* parent)
    : StudioButton(parent), tool_(tool), badge_(AnnotationTools::shortcutHint(tool)) {
    setAccessibleName(AnnotationTools::title(tool));
}

void VorlixToolButton::setFace(const Face& face) {
    // An equal face returns early, so owners can set it on every update without causing layout
    // work.
    if (face_ == face) return;
    face_ = face;
    updateGeometry();
    update();
}

VorlixToolButton::Metrics VorlixToolButton::metrics() const {
    Metrics m{};
    // Points become pixels at 96 per inch: 12.5 * 96 / 72 is about 16.7.
    m.iconSide = iconPoints * 96.0 / 72.0;
    m.labelWidth = face_.compact ? 0 : std::ceil(QFontMetricsF(labelFont(face_.active)).horizontalAdvance(face_.label));
    const QFontMetricsF badge(badgeFont());
    m.badgeWidth = std::ceil(badge.horizontalAdvance(badge_)) + 2 * badgeInsetX;
    m.badgeHeight = std::ceil(badge.height()) + 2 * badgeInsetY;
    m.spacing = face_.compact ? 4 : 5;
    m.padX = face_.compact ? 7 : 8;
    // Compact shows icon and badge with one gap between them; the full form adds the label and so
    // has two gaps.
    const int items = face_.compact ? 2 : 3;
    m.width = 2 * m.padX + m.iconSide + m.labelWidth + m.badgeWidth + (items - 1) * m.spacing;
    // Measured with the inactive font in both states, so activating a tool does not change the
    // button's height.
    m.height = 2 * padY + std::max({m.iconSide, m.badgeHeight, QFontMetricsF(labelFont(false)).height()});
    return m;
}

QSize VorlixToolButton::sizeHint() const {
    const Metrics m = metrics();
    return {int(std::ceil(m.width)), int(std::ceil(m.height))};
}

// The label may shrink to nothing, but its gap is still counted, as painting keeps it.
QSize VorlixToolButton::minimumSizeHint() const {
    const Metrics m = metrics();
    return {int(std::ceil(m.width - m.labelWidth)), int(std::ceil(m.height))};
}

void VorlixToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled while no document is open.
    if (!isEnabled()) painter.setOpacity(0.45);
    const Metrics m = metrics();
    const QColor accent = StudioTheme::accent(this);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    QColor content;
    // The active look wins over backdropOn, which only changes the text colour and outline of an
    // inactive button.
    if (face_.active) {
        painter.fillPath(plate, accent);
        content = Qt::white;
    } else {
        painter.fillPath(plate, StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.75));
        content = face_.backdropOn ? accent : StudioTheme::withOpacity(StudioTheme::primaryText(this), 0.84);
        if (face_.backdropOn) {
            painter.setPen(QPen(StudioTheme::withOpacity(accent, 0.7), 1));
            painter.drawPath(plate);
        }
    }
    // The label absorbs the whole shortfall. If 110 pixels are wanted, 40 of them for the label, a
    // width of 95 leaves it 25; a wider button never stretches it.
    const double labelRoom = std::max(0.0, m.labelWidth - std::max(0.0, m.width - width()));
    // Centres the row without its padding. In that example, with padding 8, the content is 110 -
    // 40 + 25 - 16 = 79, so x is 8, just the normal padding.
    double x = (width() - (m.width - m.labelWidth + labelRoom - 2 * m.padX)) / 2;
    const double midY = height() / 2.0;
    SymbolIcons::paint(painter, QRectF(x, midY - m.iconSide / 2, m.iconSide, m.iconSide), face_.icon, content);
    x += m.iconSide + m.spacing;
    if (!face_.compact) {
        painter.setFont(labelFont(face_.active));
        painter.setPen(content);
        // One pixel of slack prevents an ellipsis caused by rounding alone; the step to the badge
        // below leaves it out, so the spacing is unchanged.
        const QString label = QFontMetricsF(painter.font()).elidedText(face_.label, Qt::ElideRight, labelRoom + 1);
        painter.drawText(QRectF(x, 0, labelRoom + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
        x += labelRoom + m.spacing;
    }
    // Placed after the room the label really got, so the badge moves left as the label is
    // shortened.
    const QRectF badgeBox(x, midY - m.badgeHeight / 2, m.badgeWidth, m.badgeHeight);
    RoundedFill::rect(painter, badgeBox, 3.5, QColor::fromRgbF(1, 1, 1, face_.active ? 0.22f : 0.08f));
    painter.setFont(badgeFont());
    painter.setPen(content);
    painter.drawText(badgeBox, Qt::AlignCenter, badge_);
}
