/*
 * Stacks a scrolling column of collage parameters above the template pane and divides the height
 * between them. Edits go to the view model, and its changed signal brings them back through
 * refresh(), which rewrites the controls and ends in layoutPanes(). The two panes are placed by
 * hand, so resizing has to pass through layoutPanes() as well. A newly selected cell only sets a
 * pending flag in refresh(); layoutPanes() acts on it once there is a visible area to scroll.
 */
#include "Views/Collage/CollageInspectorView.h"

#include "Models/L10n.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Collage/CollageCellSection.h"
#include "Views/Collage/CollageTemplatePane.h"
#include "Views/Common/BackgroundColorPickerRow.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/ScrollBarReserve.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSliderRow.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/PixelField.h"
#include "Views/Common/RoundedFill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One preset of the size grid: accent when chosen, card-coloured otherwise.
class PresetButton : public StudioButton {
public:
    PresetButton(const QString& title, QWidget* parent) : StudioButton(parent), title_(title) {
        // A click toggles a checkable button by itself, so the checked state has to be set again
        // from the model afterwards; refresh() does that.
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // Measured in the heavier weight used when checked, so the hint is the same in both states
        // and choosing a preset does not shift the grid.
        const QFontMetrics metrics(StudioFonts::system(11, QFont::DemiBold));
        return {std::max(10, metrics.horizontalAdvance(title_) + 8), int(metrics.height() + 9)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedFill::rect(painter, QRectF(rect()), 6,
                          isChecked() ? StudioTheme::accent(this) : StudioTheme::cardBackground(this));
        painter.setFont(StudioFonts::system(11, isChecked() ? QFont::DemiBold : QFont::Normal));
        painter.setPen(isChecked() ? QColor(Qt::white) : StudioTheme::primaryText(this));
        painter.drawText(rect(), Qt::AlignCenter, title_);
    }

private:
    QString title_;
};

QWidget* borderDivider() { return new StudioDivider; }

}  // namespace

// The callbacks set up here run long after construction and test vm_ first. It is a QPointer that
// turns null when the model is destroyed, which leaves the controls without effect instead of
// reaching a dead object.
CollageInspectorView::CollageInspectorView(CollageViewModel& vm, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      scroll_(new QScrollArea(this)),
      parameters_(new QWidget),
      sizeHeader_(new StudioSectionHeader(L10n::text(QStringLiteral("画布尺寸")), QString())),
      width_(new PixelField(L10n::text(QStringLiteral("宽度 (px)")), [this](int v) { writeSize(true, v); })),
      height_(new PixelField(L10n::text(QStringLiteral("高度 (px)")), [this](int v) { writeSize(false, v); })),
      margin_(
          new StudioSliderRow(L10n::text(QStringLiteral("外边距")), {0, 200, 2, QStringLiteral(" px"), 0, std::nullopt,
                                                                     [this] {
    // The reset callbacks of these three rows write to the settings and not to the row. The row
    // gets its new value from the model in refresh().
    if (vm_) vm_->editSettings([](CollageSettings& s) { s.margin = 24; });
                                                                     }})),
spacing_(new StudioSliderRow(L10n::text(QStringLiteral("格子间距")), {0, 160, 2, QStringLiteral(" px"), 0, std::nullopt,
                                                                      [this] {
    if (vm_) vm_->editSettings([](CollageSettings& s) { s.spacing = 20; });
                                                                      }})),
radius_(new StudioSliderRow(L10n::text(QStringLiteral("圆角半径")), {0, 160, 2, QStringLiteral(" px"), 0, std::nullopt,
                                                                     [this] {
    if (vm_) vm_->editSettings([](CollageSettings& s) { s.cornerRadius = 16; });
                                                                     }})),
background_(new BackgroundColorPickerRow(L10n::text(QStringLiteral("背景颜色")), true)), cellDivider_(borderDivider()),
cellSection_(new CollageCellSection(vm)), templatePane_(new CollageTemplatePane(vm, this)) {
    width_->setFieldTitle(L10n::text(QStringLiteral("宽")));
    height_->setFieldTitle(L10n::text(QStringLiteral("高")));
    scroll_->setWidget(parameters_);
    // The content follows the viewport's width. This matters because the horizontal scroll bar is
    // off, so anything wider could not be reached.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    parameters_->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(parameters_);
    column->setSpacing(14);
    ScrollBarReserve::keep(*scroll_, *column, QMargins(14, 14, 14, 14));

    auto* sizeSection = new QVBoxLayout;
    sizeSection->setSpacing(9);
    sizeSection->addWidget(sizeHeader_);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(5);
    int position = 0;
    for (const AspectPreset preset : AspectPresets::collage) {
        // Buttons fill the grid three to a row: position 4 lands in row 1, column 1. They are
        // stored in preset order, and refresh() depends on that to pair them with the presets by
        // index.
        auto* button = new PresetButton(L10n::text(rawValue(preset)), parameters_);
        connect(button, &QAbstractButton::clicked, this, [this, preset] {
            if (vm_) vm_->applyAspectPreset(preset);
            // Called directly as well, because clicking the already chosen preset has just
            // unchecked its button, and this restores it even if the model reports no change.
            refresh();
        });
        grid->addWidget(button, position / 3, position % 3);
        presetButtons_.push_back(button);
        ++position;
    }
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
    sizeSection->addLayout(grid);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(8);
    auto* swap = new StudioBorderedButton;
    swap->setSymbol(QStringLiteral("arrow.left.arrow.right"));
    swap->setToolTip(L10n::text(QStringLiteral("交换画布宽高")));
    connect(swap, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->swapCanvasDimensions();
    });
    sizeRow->addWidget(width_, 1);
    sizeRow->addWidget(swap, 0, Qt::AlignBottom);
    sizeRow->addWidget(height_, 1);
    sizeSection->addLayout(sizeRow);
    column->addLayout(sizeSection);
    column->addWidget(borderDivider());

    auto* styleSection = new QVBoxLayout;
    styleSection->setSpacing(10);
    styleSection->addWidget(new StudioSectionHeader(L10n::text(QStringLiteral("边距与外观"))));
    // The pointer to member lets one function serve all three sliders. The field is captured by
    // value because the inner lambda runs after the constructor has returned.
    const auto bindSlider = [this](StudioSliderRow* row, double CollageSettings::*field) {
        connect(row, &StudioSliderRow::valueEdited, this, [this, field](double value) {
            if (vm_) vm_->editSettings([field, value](CollageSettings& s) { s.*field = value; });
        });
    };
    bindSlider(margin_, &CollageSettings::margin);
    bindSlider(spacing_, &CollageSettings::spacing);
    bindSlider(radius_, &CollageSettings::cornerRadius);
    connect(background_, &BackgroundColorPickerRow::colorEdited, this, [this](const RGBAColor& color) {
        if (vm_) vm_->editSettings([color](CollageSettings& s) { s.background = color; });
    });
    for (QWidget* row : std::initializer_list<QWidget*>{margin_, spacing_, radius_, background_})
        styleSection->addWidget(row);
    column->addLayout(styleSection);
    column->addWidget(cellDivider_);
    column->addWidget(cellSection_);
    column->addStretch(1);

    // These are the parts of the model that refresh() reads. The template pane listens to the same
    // signal for its own fields.
    connect(&vm, &CollageViewModel::changed, this, [this](CollageViewModel::Field field) {
        using F = CollageViewModel::Field;
        if (field == F::settings || field == F::selectedAspectPreset || field == F::cells ||
            field == F::selectedCellIndex) {
            refresh();
        }
    });
    refresh();
}

// Shared by both size fields; the flag picks the side that is written. A typed size selects the
// custom preset even when it happens to equal the size of a named one.
void CollageInspectorView::writeSize(bool width, int value) {
    if (!vm_) return;
    // Keeps each side between 200 and 12000, so typing 50 stores 200.
    const int clamped = std::clamp(value, 200, 12000);
    vm_->editSettings([width, clamped](CollageSettings& s) { (width ? s.canvasWidth : s.canvasHeight) = clamped; });
    vm_->setSelectedAspectPreset(AspectPreset::custom);
    // Hands the clamped value back to the field. If the width is already 200 and 50 is typed, the
    // setting does not change, yet the field still has to return to 200.
    refresh();
}

void CollageInspectorView::refresh() {
    if (!vm_) return;
    const CollageSettings& s = vm_->settings();
    sizeHeader_->setTrailingText(QString::number(s.canvasWidth) + QStringLiteral(" × ") +
                                 QString::number(s.canvasHeight));
    const auto presets = AspectPresets::collage;
    // Pairs buttons and presets by index, which holds because the constructor created the buttons
    // from this same list.
    for (std::size_t i = 0; i < presetButtons_.size(); ++i)
        presetButtons_[i]->setChecked(presets[i] == vm_->selectedAspectPreset());
    width_->setValue(s.canvasWidth);
    height_->setValue(s.canvasHeight);
    margin_->setValue(s.margin);
    spacing_->setValue(s.spacing);
    radius_->setValue(s.cornerRadius);
    background_->setColor(s.background);
    // Has to run before the visibility test below, since it decides whether the section is hidden.
    cellSection_->refresh();
    // Asks whether the section would show if parameters_ did. isVisible() would be false for as
    // long as the inspector itself is not on screen.
    const bool shown = cellSection_->isVisibleTo(parameters_);
    cellDivider_->setVisible(shown);
    // A newly chosen cell's tools are scrolled into view once.
    const std::optional<int> cell = shown ? vm_->selectedCellIndex() : std::nullopt;
    // Editing cell 2 while it stays selected does not scroll again, because revealedCell_ is
    // already 2. Deselecting empties revealedCell_, so choosing cell 2 once more does scroll.
    if (cell && cell != revealedCell_) revealPending_ = true;
    revealedCell_ = cell;
    // Showing or hiding the cell section changes the content height, so the split is worked out
    // last.
    layoutPanes();
}

void CollageInspectorView::layoutPanes() {
    // The extra pixel is for the dividing line. If two rows need 260, the templates claim 261, and
    // an inspector 800 high leaves 539 for the parameters.
    const int templateRoom = std::max(int(reservedTemplateHeight), templatePane_->heightShowingRows(2, width()) + 1);
    const int available = std::max(height() - templateRoom, 0);
    const int parameterHeight = parameterHeightWithin(available);
    scroll_->setGeometry(0, 0, width(), parameterHeight);
    // Starts one pixel below the scroll area to leave room for the line. With a height of 800 and
    // 400 of parameters, the pane begins at 401 and is 399 high.
    templatePane_->setGeometry(0, parameterHeight + 1, width(), std::max(height() - parameterHeight - 1, 0));
    // Comes after the geometry is set, because scrolling depends on the viewport's size. While the
    // inspector is hidden or the area has no height, the flag stays set and a later call tries
    // again.
    if (revealPending_ && isVisible() && parameterHeight > 0) revealCellSection();
    // The line between the panes is painted by the inspector itself and may just have moved.
    update();
}

// The scroll area sizes its content on its next layout pass; the rows' places are needed now.
void CollageInspectorView::settleParameters() {
    const QSize room = scroll_->viewport()->size();
    // Takes the viewport's width, or the inspector's while the viewport has none, and never less
    // than the layout's minimum height.
    parameters_->resize(room.width() > 0 ? room.width() : width(),
                        std::max(room.height(), parameters_->minimumSizeHint().height()));
    parameters_->layout()->activate();
}

// All of the content when it fits. Otherwise as much as fits with its top edge between two rows, so
// scrolled to its end (where a chosen cell's tools are) the area starts with a whole row.
int CollageInspectorView::parameterHeightWithin(int available) {
    const int content = parameters_->sizeHint().height();
    // Content that fits gets exactly its own height. With no room at all the result is 0, and no
    // row positions are needed.
    if (content <= available || available <= 0) return std::min(available, content);
    settleParameters();
    QList<std::pair<int, int>> spans;
    // The search is recursive, so containers and the controls inside them are both listed. An edge
    // strictly inside the cell section is therefore refused, as the section's own span covers it.
    for (const QWidget* widget : parameters_->findChildren<QWidget*>()) {
        // Hidden widgets, such as the cell section when no filled cell is selected, take no room
        // and must not influence the edge.
        if (!widget->isVisibleTo(parameters_)) continue;
        const int top = widget->mapTo(parameters_, QPoint()).y();
        spans.append({top, top + widget->height()});
    }
    constexpr int gap = 4;
    // The least that has to be scrolled away. With 600 of content and 500 available, hidden is
    // 100. Row tops at 90 and 130 give candidates 86 and 126: the first is too small, and the
    // second, if it cuts nothing, makes the area 474 high.
    const int hidden = content - available;
    int edge = content;
    for (const auto& [top, bottom] : spans) {
        const int candidate = top - gap;
        // Keeps the smallest candidate that still fits, which gives the tallest area. The spans
        // therefore need no sorting.
        if (candidate < hidden || candidate >= edge) continue;
        const bool cuts = std::any_of(spans.begin(), spans.end(), [candidate](const std::pair<int, int>& span) {
            // Both comparisons are strict, so a widget that starts or ends exactly on the
            // candidate does not count as cut.
            return span.first < candidate && candidate < span.second;
        });
        if (!cuts) edge = candidate;
    }
    // When no clean edge exists, edge is still equal to content and the full available height is
    // used, even if a row is cut.
    return edge < content ? content - edge : available;
}

void CollageInspectorView::revealCellSection() {
    // Cleared first, so the request is used up even when the section turns out to be hidden.
    revealPending_ = false;
    if (!cellSection_->isVisibleTo(parameters_)) return;
    settleParameters();
    // The vertical margin keeps the column's bottom padding in view below the section. The
    // positions must be settled first, as a section that has just been shown may still have its
    // old geometry.
    scroll_->ensureWidgetVisible(cellSection_, 0, parameters_->layout()->contentsMargins().bottom());
}

void CollageInspectorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanes();
}

void CollageInspectorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioTheme::panelBackground(this));
    // QRect::bottom() is the last row inside the area: for a height of 400 it is 399, so the line
    // falls on 400, the pixel layoutPanes() leaves free.
    painter.fillRect(QRect(0, scroll_->geometry().bottom() + 1, width(), 1), StudioTheme::border(this));
}
