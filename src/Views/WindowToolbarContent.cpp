/*
 * Arranges the header band in three groups: brand and output buttons, mode tabs, and dimensions
 * with zoom. Data enters through setReadout(), and user input leaves through the callbacks given
 * to setActions(). Clicking a tab only runs a callback; the selection moves with the next readout.
 * The groups are in no common layout, so each readout and each resize ends in layoutGroups(),
 * which places them by hand.
 */
#include "Views/WindowToolbarContent.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/ProgressRing.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"
#include "Views/TitlebarModeTabButton.h"
#include "Views/TitlebarPinButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The product mark: a gradient tile with the grid glyph, and the name. Clicks pass through it to
// the band behind, as on an empty part of the titlebar.
class BrandMark : public QWidget {
public:
    explicit BrandMark(QWidget* parent) : QWidget(parent) {
        // This also covers the child widgets, so clicks on the tile or the name pass through as
        // well.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(7);
        auto* tile = new QWidget(this);
        tile->setFixedSize(22, 22);
        // The tile is a plain QWidget, and eventFilter() draws it in place of a paintEvent() of
        // its own.
        tile->installEventFilter(this);
        tile_ = tile;
        row->addWidget(tile);
        auto* name = new StudioLabel(L10n::text(QStringLiteral("Korvane")), StudioTheme::Role::primaryText,
                                     StudioFonts::system(13.5, QFont::DemiBold), this);
        row->addWidget(name);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Painting on tile_ is allowed here because the filter runs during the tile's own paint
        // event.
        if (watched != tile_ || event->type() != QEvent::Paint) return false;
        QPainter painter(tile_);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(QPointF(0, 0), QPointF(22, 22));
        gradient.setColorAt(0, QColor::fromRgbF(0.24f, 0.56f, 1.0f));
        gradient.setColorAt(1, QColor::fromRgbF(0.36f, 0.35f, 0.95f));
        QPainterPath square;
        square.addRoundedRect(QRectF(0, 0, 22, 22), 6, 6);
        painter.fillPath(square, gradient);
        SymbolIcons::paint(painter, QRectF(5, 5, 12, 12), QStringLiteral("square.grid.2x2.fill"), Qt::white);
        // Stops the event, so the tile's default paint handler does not run after this drawing.
        return true;
    }

private:
    QWidget* tile_ = nullptr;
};

// Makes a row without margins that holds its owner at the layout's size hint. The owner thus
// follows its children as they change or hide, and cannot be stretched.
QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return layout;
}

}  // namespace

WindowToolbarContent::WindowToolbarContent(QWidget* parent) : QWidget(parent) {
    setFixedHeight(bandHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    leading_ = new QWidget(this);
    auto* leadingRow = row(leading_, 10);
    leadingRow->addWidget(new BrandMark(leading_), 0, Qt::AlignVCenter);
    auto* buttons = new QWidget(leading_);
    auto* buttonRow = row(buttons, 6);
    pin_ = new TitlebarPinButton(buttons);
    dragOut_ = new StudioTitlebarDragOutButton(buttons);
    buttonRow->addWidget(pin_, 0, Qt::AlignVCenter);
    buttonRow->addWidget(dragOut_, 0, Qt::AlignVCenter);
    outputProgress_ = new ProgressRing(buttons);
    outputProgress_->hide();
    buttonRow->addWidget(outputProgress_, 0, Qt::AlignVCenter);
    leadingRow->addWidget(buttons, 0, Qt::AlignVCenter);

    tabs_ = new QWidget(this);
    auto* tabRow = row(tabs_, 4);
    for (const AppMode mode : allCases<AppMode>()) {
        auto* tab = new TitlebarModeTabButton(mode, tabs_);
        // The enum value is the array index, and tab() reads it back the same way. The values must
        // therefore count from zero and stay within the array.
        tabButtons_[static_cast<std::size_t>(mode)] = tab;
        tabRow->addWidget(tab, 0, Qt::AlignVCenter);
        connect(tab, &TitlebarModeTabButton::selectRequested, this, [this](AppMode selected) {
            // The callback is looked up at the click, so setActions() may come later or replace
            // it. An unset callback makes the click do nothing; the handlers below follow the same
            // rule.
            if (actions_.selectMode) actions_.selectMode(selected);
        });
    }

    trailing_ = new QWidget(this);
    auto* trailingRow = row(trailing_, 8);
    dimensions_ = new StudioLabel(QString(), StudioTheme::Role::subtleText, StudioFonts::monospaced(11), trailing_);
    zoom_ = new StudioZoomControlGroup(trailing_);
    zoom_->setTooltipEdge(StudioTooltipEdge::bottom);
    trailingRow->addWidget(dimensions_, 0, Qt::AlignVCenter);
    trailingRow->addWidget(zoom_, 0, Qt::AlignVCenter);

    connect(pin_, &QAbstractButton::clicked, this, [this] {
        if (actions_.pin) actions_.pin();
    });
    connect(zoom_, &StudioZoomControlGroup::zoomOutRequested, this, [this] {
        if (actions_.zoomOut) actions_.zoomOut();
    });
    connect(zoom_, &StudioZoomControlGroup::toggleActualOrFitRequested, this, [this] {
        if (actions_.toggleActualOrFit) actions_.toggleActualOrFit();
    });
    connect(zoom_, &StudioZoomControlGroup::zoomInRequested, this, [this] {
        if (actions_.zoomIn) actions_.zoomIn();
    });
    // Applies the initial readout, so the controls agree with readout_ before the owner sends one.
    // It has to come last, because setReadout() touches the tabs, buttons and labels created
    // above.
    setReadout(readout_);
}

TitlebarModeTabButton* WindowToolbarContent::tab(AppMode mode) const {
    return tabButtons_[static_cast<std::size_t>(mode)];
}

void WindowToolbarContent::setActions(WindowToolbarActions actions) {
    actions_ = std::move(actions);
    // Reads the request from actions_, since the parameter has just been moved from. The drag-out
    // button gets its own setter call because it takes a request rather than emitting a click
    // signal here.
    dragOut_->setPayloadRequest(actions_.dragOutPayload);
}

// A size of 1920 by 1080 gives "1920 × 1080".
QString WindowToolbarContent::dimensionsText(QSize size) {
    return QString::number(size.width()) + QStringLiteral(" × ") + QString::number(size.height());
}

// Stores the readout and pushes it into every control. Optional values decide visibility: without
// progress or dimensions the matching widget is hidden.
void WindowToolbarContent::setReadout(const WindowToolbarReadout& readout) {
    readout_ = readout;
    for (const AppMode mode : allCases<AppMode>()) tab(mode)->setSelected(mode == readout.mode);
    pin_->setEnabled(readout.canExport);
    dragOut_->setEnabledState(readout.canExport);
    outputProgress_->setVisible(readout.outputProgress.has_value());
    // With no progress the hidden ring goes back to 0, so it does not show an old value when it
    // next appears.
    outputProgress_->setProgress(readout.outputProgress.value_or(0));
    dimensions_->setVisible(readout.dimensions.has_value());
    if (readout.dimensions) dimensions_->setText(dimensionsText(*readout.dimensions));
    zoom_->setState(readout.zoom);
    // Comes after the changes above, since new text and hidden widgets alter the widths of the
    // groups.
    layoutGroups();
}

void WindowToolbarContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutGroups();
}

void WindowToolbarContent::layoutGroups() {
    constexpr int edgeInset = 14;
    for (QWidget* group : {leading_, tabs_, trailing_}) {
        // Brings the group to its current size first; the positions below are worked out from
        // these widths and heights.
        group->adjustSize();
        group->move(group->x(), (height() - group->height()) / 2);
    }
    leading_->move(edgeInset, leading_->y());
    // Placed before the tabs, whose right limit depends on this position.
    trailing_->move(width() - edgeInset - trailing_->width(), trailing_->y());
    // The tabs stay centred in the band unless that would overlap a side group.
    int x = (width() - tabs_->width()) / 2;
    // A leading group 200 wide has its right() at 213, so the tabs start at 225 or further right.
    x = std::max(x, leading_->geometry().right() + 12);
    // Applied last, so the trailing group's limit wins when both cannot be met. In a band 700 wide
    // with tabs of 300 and a trailing group of 180, the centre gives 200, the leading limit raises
    // it to 225, and this line lowers it to 506 - 12 - 300 = 194.
    x = std::min(x, trailing_->x() - 12 - tabs_->width());
    tabs_->move(x, tabs_->y());
}
