/*
 * Builds the row of three zoom buttons and makes them show the state the page hands in. A click
 * only emits a signal; the percentage changes when setState() brings a new state. refresh() turns
 * the state into enabled flags, label, colour and tooltips, mostly through static helpers that
 * need no widget.
 */
#include "Views/Common/StudioZoomControlGroup.h"

#include "Models/CanvasGeometry.h"
#include "Models/L10n.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioTheme.h"

#include <QEvent>
#include <QHBoxLayout>

StudioZoomControlGroup::StudioZoomControlGroup(QWidget* parent)
    : QWidget(parent),
      zoomOut_(new StudioBorderedButton(this)),
      center_(new StudioBorderedButton(this)),
      zoomIn_(new StudioBorderedButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    for (auto* button : {zoomOut_, center_, zoomIn_}) row->addWidget(button, 0, Qt::AlignVCenter);
    zoomOut_->setSymbol(QStringLiteral("minus.magnifyingglass"));
    zoomIn_->setSymbol(QStringLiteral("plus.magnifyingglass"));
    center_->setLabelFont(StudioFonts::monospaced(11.5, QFont::DemiBold));
    // A floor under the content width, so a short text such as the dash does not narrow the button
    // further.
    center_->setMinimumContentWidth(42 - 14);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(zoomOut_, &QAbstractButton::clicked, this, &StudioZoomControlGroup::zoomOutRequested);
    connect(center_, &QAbstractButton::clicked, this, &StudioZoomControlGroup::toggleActualOrFitRequested);
    connect(zoomIn_, &QAbstractButton::clicked, this, &StudioZoomControlGroup::zoomInRequested);
    // setState() skips a state equal to the current one, so the default state has to be shown from
    // here.
    refresh();
}

QColor StudioZoomControlGroup::actualSizeColor() { return QColor::fromRgbF(0.2f, 0.83f, 0.6f, 1.0f); }

QString StudioZoomControlGroup::centerHelpText(const StudioZoomControlState& s) {
    if (s.centerHelpOverride) return *s.centerHelpOverride;
    // Fit is asked before actual size: an image that fits at exactly 100 % is described as fitted.
    // centerTextColor() keeps the same order, so text and colour agree.
    if (s.isFitToWindow) return L10n::text(QStringLiteral("适应窗口 · 点击切换 100%"));
    if (!s.isActualSize) {
        return L10n::text(QStringLiteral("缩放 %1$@ · 点击恢复 100%"),
                          CanvasGeometry::formattedZoomPercent(s.effectiveScale));
    }
    return L10n::text(QStringLiteral("100% 原始尺寸 · 点击适应窗口"));
}

QString StudioZoomControlGroup::centerText(const StudioZoomControlState& s) {
    return s.isDisabled ? QStringLiteral("—") : CanvasGeometry::formattedZoomPercent(s.effectiveScale);
}

bool StudioZoomControlGroup::canZoomOut(const StudioZoomControlState& s) {
    // The margin absorbs rounding in the scale: with a minimum of 0.1 the button goes off at about
    // 0.105, while 0.11 can still be zoomed out.
    return !s.isDisabled && !(s.effectiveScale <= s.minScale + 0.005);
}

bool StudioZoomControlGroup::canZoomIn(const StudioZoomControlState& s) {
    // The same margin at the top: with a maximum of 6 the button goes off from about 5.995.
    return !s.isDisabled && !(s.effectiveScale >= s.maxScale - 0.005);
}

QColor StudioZoomControlGroup::centerTextColor() const {
    if (state_.isDisabled) return StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.45);
    if (state_.isFitToWindow) return StudioTheme::accent(this);
    if (state_.isActualSize) return actualSizeColor();
    return StudioTheme::primaryText(this);
}

void StudioZoomControlGroup::setState(const StudioZoomControlState& state) {
    if (state_ == state) return;
    state_ = state;
    refresh();
}

void StudioZoomControlGroup::setTooltipEdge(StudioTooltipEdge edge) {
    edge_ = edge;
    refresh();
}

void StudioZoomControlGroup::refresh() {
    zoomOut_->setEnabled(canZoomOut(state_));
    zoomIn_->setEnabled(canZoomIn(state_));
    center_->setEnabled(!state_.isDisabled);
    center_->setLabel(centerText(state_));
    center_->setTextColor(centerTextColor());
    // Attached again at each refresh, because the centre text follows the state and all three
    // follow the edge.
    InstantTooltip::attach(zoomOut_, L10n::text(QStringLiteral("缩小")), QStringLiteral("⌘-"), edge_);
    InstantTooltip::attach(center_, centerHelpText(state_), QStringLiteral("⌘0"), edge_);
    InstantTooltip::attach(zoomIn_, L10n::text(QStringLiteral("放大")), QStringLiteral("⌘+"), edge_);
}

void StudioZoomControlGroup::changeEvent(QEvent* event) {
    // The button was given a finished colour, so a change of palette needs it worked out again.
    // Nothing else in refresh() depends on the palette.
    if (event->type() == QEvent::PaletteChange) center_->setTextColor(centerTextColor());
    QWidget::changeEvent(event);
}
