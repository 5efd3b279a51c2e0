/*
 * Draws a fixed-size pill with the sampled colour, its text and a combo box for the format. Two
 * sources drive it: the hover state delivers samples, cached in shown_ so that unrelated changes
 * can be dropped, and the view model holds the colour format, which the picker writes and
 * syncPicker reads back. Painting works from shown_ and the current format alone and keeps no
 * measurements between calls. Both sources are held by reference, so they must outlive the widget.
 */
#include "Views/Editor/LiveColorStatusWidget.h"

#include "Engine/CheckerboardTile.h"
#include "Models/EnumTraits.h"
#include "Models/L10n.h"
#include "State/Editor/EditorViewModel.h"
#include "State/Editor/HoverReadoutState.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Positions are computed from these numbers, not by a layout, so a change to one of them has to be
// matched in pillWidth.
constexpr double inset = 7;
constexpr double spacing = 6;
constexpr double swatchSide = 14;
constexpr double valueWidth = 138;
constexpr int pickerWidth = 78;

}  // namespace

LiveColorStatusWidget::LiveColorStatusWidget(HoverReadoutState& hoverState, EditorViewModel& vm, QWidget* parent)
    : QWidget(parent),
      hoverState_(hoverState),
      vm_(vm),
      picker_(new QComboBox(this)),
      shown_(hoverState.hoveredSample()) {
    setFixedSize(pillWidth, pillHeight);
    picker_->setAccessibleName(L10n::text(QStringLiteral("颜色格式")));
    // The enum number travels as item data, so reading a choice back does not depend on the order
    // or the localised text of the items.
    for (const ColorFormat format : allCases<ColorFormat>()) {
        picker_->addItem(L10n::text(rawValue(format)), QVariant::fromValue(int(format)));
    }
    picker_->setFont(StudioFonts::system(11));
    picker_->setFixedWidth(pickerWidth);
    picker_->setFixedHeight(pillHeight - 4);
    // x is 7 + 14 + 6 + 138 + 6 = 171, so the picker ends at 249 and leaves 7 at the right, as at
    // the left. Its height of 20 at y = 2 centres it in the 24-high pill.
    picker_->move(int(inset + swatchSide + spacing + valueWidth + spacing), 2);
    syncPicker();
    // activated fires for a user's choice and not for setCurrentIndex, so syncPicker cannot
    // trigger a write back to the view model.
    connect(picker_, &QComboBox::activated, this,
            [this](int index) { vm_.setColorFormat(static_cast<ColorFormat>(picker_->itemData(index).toInt())); });
    connect(&vm_, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        if (field != EditorViewModel::Field::colorFormat) return;
        syncPicker();
        update();
    });
    // The state notifies for every hover field; only a new sample repaints the pill.
    connect(&hoverState_, &HoverReadoutState::changed, this, [this] {
        if (hoverState_.hoveredSample() == shown_) return;
        shown_ = hoverState_.hoveredSample();
        update();
    });
    InstantTooltip::attach(this, L10n::text(QStringLiteral("悬停画布实时取色 · 按住 Option 显示放大镜")),
                           QStringLiteral("Tab"), StudioTooltipEdge::top);
}

void LiveColorStatusWidget::syncPicker() {
    // findData gives -1 when no item holds the format, and setting that index leaves the box
    // without a selection.
    const int index = picker_->findData(int(vm_.colorFormat()));
    if (index != picker_->currentIndex()) picker_->setCurrentIndex(index);
}

QString LiveColorStatusWidget::valueText() const {
    if (!shown_) return L10n::text(QStringLiteral("悬停取色 · Tab"));
    return shown_->formatted(vm_.colorFormat());
}

QString LiveColorStatusWidget::positionText() const {
    if (!shown_) return {};
    return QStringLiteral("(%1,%2)").arg(shown_->x).arg(shown_->y);
}

void LiveColorStatusWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // The half-pixel inset puts the 1-wide border on pixel centres, which keeps the line sharp and
    // inside the widget.
    pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(pill, StudioTheme::withOpacity(StudioTheme::cardBackground(this), 0.85));
    painter.setPen(QPen(StudioTheme::border(this), 1));
    painter.drawPath(pill);

    const QRectF swatch(inset, (height() - swatchSide) / 2, swatchSide, swatchSide);
    QPainterPath swatchShape;
    swatchShape.addRoundedRect(swatch, 3.5, 3.5);
    painter.save();
    // The clip keeps the checkerboard and the colour inside the rounded corners. It is dropped by
    // restore before the outline is drawn, because it would cut off the outer half of that line.
    painter.setClipPath(swatchShape);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage tile = CheckerboardTile::image(CheckerboardTile::side(4));
    if (!tile.isNull()) {
        QBrush brush(tile);
        // A texture brush repeats from the painter's origin; the shift makes the pattern start at
        // the swatch's own corner, (7, 5).
        brush.setTransform(QTransform::fromTranslate(swatch.x(), swatch.y()));
        painter.fillRect(swatch, brush);
    }
    // Painted over the checkerboard, so a partly transparent sample lets the pattern show through.
    if (shown_) painter.fillRect(swatch, QColor(shown_->r, shown_->g, shown_->b, shown_->a));
    painter.restore();
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28f), 1));
    painter.drawPath(swatchShape);

    // The text area runs from 27 to 165, which ends 6 before the picker.
    const QRectF area(swatch.right() + spacing, 0, valueWidth, height());
    if (!shown_) {
        painter.setFont(StudioFonts::system(11));
        painter.setPen(StudioTheme::subtleText(this));
        const QString hint = QFontMetricsF(painter.font()).elidedText(valueText(), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, hint);
        return;
    }
    // The position keeps its full width; the value gives way.
    const QFont positionFont = StudioFonts::monospaced(10);
    const QString position = positionText();
    const double positionWidth = std::ceil(QFontMetricsF(positionFont).horizontalAdvance(position));
    const QFont valueFont = StudioFonts::monospaced(11, QFont::Medium);
    // With a position 60 wide the value gets 138 - 60 - 4 = 74 and is elided to that. The lower
    // bound of 0 covers a position wider than the area.
    const double valueRoom = std::max(area.width() - positionWidth - 4, 0.0);
    const QString value = QFontMetricsF(valueFont).elidedText(valueText(), Qt::ElideRight, valueRoom);
    const double valueWidthUsed = std::ceil(QFontMetricsF(valueFont).horizontalAdvance(value));
    painter.setFont(valueFont);
    painter.setPen(StudioTheme::primaryText(this));
    painter.drawText(QRectF(area.x(), 0, valueRoom, height()), Qt::AlignVCenter | Qt::AlignLeft, value);
    painter.setFont(positionFont);
    painter.setPen(StudioTheme::subtleText(this));
    // The position follows the width the value really takes, not the room reserved for it: a value
    // 50 wide puts it at 27 + 50 + 4 = 81.
    painter.drawText(QRectF(area.x() + valueWidthUsed + 4, 0, positionWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, position);
}
