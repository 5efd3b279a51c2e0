/*
 * Shows the collage templates as a grid of tiles under a category and a count filter. Clicks only
 * write to the view model; its changed signal leads to refresh(), which updates the counts and
 * check marks and then the grid. The count filter exists as a row of chips and as a menu, and the
 * pane's width decides which one is visible. Tiles are positioned by hand, so they are placed
 * again after a rebuild and on each resize. The inspector asks heightShowingRows() how much room
 * to leave for the pane.
 */
#include "Views/Collage/CollageTemplatePane.h"

#include "Models/Collage/CollageTemplateCatalog.h"
#include "Models/L10n.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Collage/CollageTemplateTile.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioButton.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioSectionHeader.h"
#include "Views/Common/StudioSegmentedPicker.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/RoundedFill.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int minimumColumn = 82;
constexpr int gridSpacing = 7;
constexpr int minimumRow = 72;

struct TileColumns {
    int count;
    int width;
};

// Fits as many columns as the minimum width allows, then widens them to share the space. n columns
// need only n - 1 gaps, hence the extra gap in the division. A width of 260 gives 267 / 89 = 3
// columns of 82, while 259 gives 2 columns of 126. Pixels lost to rounding stay free on the right.
TileColumns tileColumns(int available) {
    // Below the minimum there is still one column of 82, so the width never becomes zero or
    // negative.
    available = std::max(available, minimumColumn);
    const int count = std::max(1, (available + gridSpacing) / (minimumColumn + gridSpacing));
    return {count, (available - (count - 1) * gridSpacing) / count};
}

// A count filter chip: accent when chosen.
class CountChip : public StudioButton {
public:
    CountChip(const QString& title, bool monospaced, QWidget* parent)
        : StudioButton(parent), title_(title), monospaced_(monospaced) {
        setCheckable(true);
        // Clicking a chip or pressing Tab does not move the keyboard focus to it.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The weight follows the checked state. Both sizeHint() and paintEvent() use this font, so the
    // text is measured as it is drawn.
    QFont chipFont() const {
        QFont font = monospaced_ ? StudioFonts::monospaced(10.5, isChecked() ? QFont::DemiBold : QFont::Medium)
                                 : StudioFonts::system(10.5, isChecked() ? QFont::DemiBold : QFont::Medium);
        return font;
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(chipFont());
        // The floor keeps one-digit chips from getting too narrow: a digit 6 pixels wide would
        // give 16 and gets 21.
        return {std::max(21, metrics.horizontalAdvance(title_) + 10), metrics.height() + 8};
    }
    // Keeps the layout from squeezing a chip below its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        RoundedFill::rect(painter, QRectF(rect()), 6,
                          isChecked() ? StudioTheme::accent(this) : StudioTheme::cardBackground(this));
        painter.setFont(chipFont());
        painter.setPen(isChecked() ? QColor(Qt::white) : StudioTheme::subtleText(this));
        painter.drawText(rect(), Qt::AlignCenter, title_);
    }

private:
    QString title_;
    bool monospaced_;
};

}  // namespace

// The first category segment and the header's trailing text start out empty because both contain
// counts; the refresh() at the end fills them in.
CollageTemplatePane::CollageTemplatePane(CollageViewModel& vm, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      header_(new StudioSectionHeader(L10n::text(QStringLiteral("拼贴模板")), QString())),
      categories_(
          new StudioSegmentedPicker({QString(), L10n::text(QStringLiteral("常规")), L10n::text(QStringLiteral("异形"))},
                                    StudioFonts::system(11))),
      chipRow_(new QWidget),
      countMenu_(new StudioOverflowMenuButton(24, L10n::text(QStringLiteral("按张数筛选")), StudioTooltipEdge::top)),
      scroll_(new QScrollArea),
      grid_(new QWidget) {
    // The picker's label is not shown; assistive technology reads it.
    categories_->setAccessibleName(L10n::text(QStringLiteral("风格")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 8);
    column->setSpacing(8);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(6);
    headerRow->addWidget(header_, 1);
    auto* reset = new StudioBorderedButton;
    reset->setSymbol(QStringLiteral("arrow.counterclockwise"));
    reset->setToolTip(L10n::text(QStringLiteral("重置当前模板的格子分割比例")));
    connect(reset, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->resetLayoutDividers();
    });
    headerRow->addWidget(reset);
    column->addLayout(headerRow);
    column->addWidget(categories_);
    connect(categories_, &StudioSegmentedPicker::indexEdited, this, [this](int index) {
        if (!vm_) return;
        // Index 0 stands for no category filter. refresh() maps the model's value back with the
        // same numbering, so the two must change together.
        vm_->setSelectedCategoryFilter(index == 1   ? std::optional(CollageTemplateCategory::regular)
                                       : index == 2 ? std::optional(CollageTemplateCategory::irregular)
                                                    : std::nullopt);
    });

    auto* chips = new QHBoxLayout(chipRow_);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(3);
    // The loop's first step makes the chip that clears the filter, not one for a single image. So
    // chips_[0] means no filter and chips_[i] means i + 1 images, which refresh() relies on.
    for (int n = 1; n <= 9; ++n) {
        if (n == 1) {
            auto* chip = new CountChip(L10n::text(QStringLiteral("全")), false, chipRow_);
            connect(chip, &QAbstractButton::clicked, this, [this] {
                if (vm_) vm_->setSelectedCountFilter(std::nullopt);
            });
            chips_.push_back(chip);
            chips->addWidget(chip);
            continue;
        }
        auto* chip = new CountChip(QString::number(n), true, chipRow_);
        connect(chip, &QAbstractButton::clicked, this, [this, n] {
            if (vm_) vm_->setSelectedCountFilter(n);
        });
        chips_.push_back(chip);
        chips->addWidget(chip);
    }
    auto* countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->addWidget(chipRow_);
    countRow->addWidget(countMenu_);
    countRow->addStretch();
    column->addLayout(countRow);
    countMenu_->setAccessibleName(L10n::text(QStringLiteral("按张数筛选")));
    // The entries are built anew on each opening, so the check mark matches the filter at that
    // moment and no refresh is needed while the menu is closed.
    connect(countMenu_->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu* menu = countMenu_->menu();
        menu->clear();
        menu->addSection(L10n::text(QStringLiteral("张数")));
        auto* group = new QActionGroup(menu);
        for (int n = 1; n <= 9; ++n) {
            // As with the chips, 1 stands for no limit.
            const std::optional<int> value = n == 1 ? std::nullopt : std::optional(n);
            QAction* action = menu->addAction(n == 1 ? L10n::text(QStringLiteral("不限张数"))
                                                     : L10n::text(QStringLiteral("%1$@ 张"), QString::number(n)));
            action->setCheckable(true);
            // Two empty optionals compare equal, which checks the no-limit entry when no filter is
            // set.
            action->setChecked(vm_ && vm_->selectedCountFilter() == value);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, value] {
                if (vm_) vm_->setSelectedCountFilter(value);
            });
        }
    });

    // grid_ has no layout of its own. The minimum height set in placeTiles() is what makes the
    // area scroll.
    scroll_->setWidget(grid_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    // Cells and the active layout matter for the filled and total numbers in the header, the other
    // fields for the filters and the grid.
    connect(&vm, &CollageViewModel::changed, this, [this](CollageViewModel::Field field) {
        using F = CollageViewModel::Field;
        if (field == F::selectedCountFilter || field == F::selectedCategoryFilter || field == F::selectedTemplate ||
            field == F::activeLayout || field == F::cells) {
            refresh();
        }
    });
    refresh();
}

void CollageTemplatePane::refresh() {
    if (!vm_) return;
    header_->setTrailingText(L10n::text(QStringLiteral("%1$@/%2$@ 张"), QString::number(vm_->filledCellCount()),
                                        QString::number(vm_->activeLayout().cellIndices().size())));
    const std::optional<int> count = vm_->selectedCountFilter();
    // Counts templates that pass the count filter and ignores the category, because this number
    // labels the segment that lifts the category filter.
    int shown = 0;
    for (const CollageTemplate& t : CollageTemplateCatalog::allTemplates())
        shown += !count || t.cellCount == *count ? 1 : 0;
    const QString all = L10n::text(QStringLiteral("全部 (%1$@)"), QString::number(shown));
    // The text is changed on the segment itself and only when it differs. The layout then has to
    // be told that the segment's size hint may have changed, and the picker has to repaint.
    if (auto* first = categories_->segment(0); first->text() != all) {
        first->setText(all);
        first->updateGeometry();
        categories_->update();
    }
    const std::optional<CollageTemplateCategory> category = vm_->selectedCategoryFilter();
    categories_->setCurrentIndex(!category ? 0 : *category == CollageTemplateCategory::regular ? 1 : 2);
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        // A filter of 4 checks chips_[3]. An empty filter equals no number, so only the first chip
        // is checked then.
        chips_[i]->setChecked(i == 0 ? !count : count == int(i) + 1);
    }
    // Shows that a filter is active even when the menu button has replaced the chips.
    countMenu_->setHighlighted(count.has_value());
    refreshCountFilter();
    rebuildGrid();
}

void CollageTemplatePane::refreshCountFilter() {
    // 28 is the sum of the column's left and right margins of 14. In a pane 300 wide the chips may
    // take 272; a hint of 280 switches to the menu. The hint comes from the chip row's own layout,
    // so it can be read while the row is hidden and the chips return once the pane is wide enough.
    const bool fits = chipRow_->sizeHint().width() <= width() - 28;
    chipRow_->setVisible(fits);
    countMenu_->setVisible(!fits);
}

// Uses vm_ without a test, so it may only be called after a check like the one in refresh().
void CollageTemplatePane::rebuildGrid() {
    const QList<CollageTemplate> templates = vm_->filteredTemplates();
    // The key is the selected id followed by the listed ids in order: with b selected out of a and
    // b it is "b,a,b". The selection belongs in it because a tile is told at creation whether it
    // is selected. Filling a cell leaves the key as it was, so the tiles are kept.
    QString key = vm_->selectedTemplate().id;
    for (const CollageTemplate& t : templates) key += u',' + t.id;
    if (key == gridKey_) return;
    gridKey_ = key;
    // A rebuild can be running inside the clicked signal of one of these tiles, by way of
    // selectTemplate() and changed. Deleting that tile at once would destroy the sender during its
    // own signal.
    for (QAbstractButton* tile : tiles_) tile->deleteLater();
    tiles_.clear();
    for (const CollageTemplate& t : templates) {
        auto* tile = new CollageTemplateTile(t, t.id == vm_->selectedTemplate().id, grid_);
        // Holds its own copy of the template, because the list above is gone by the time of a
        // click.
        connect(tile, &QAbstractButton::clicked, this, [this, t] {
            if (vm_) vm_->selectTemplate(t);
        });
        // A child created under a parent that is already visible stays hidden until it is shown
        // explicitly.
        tile->show();
        tiles_.push_back(tile);
    }
    placeTiles();
}

// The scroll bar's width is always kept free, so tiles stay in place when it comes or goes.
int CollageTemplatePane::tileAreaWidth(int paneWidth) const {
    const QMargins margins = layout()->contentsMargins();
    // With a scroll bar hint of 12, a pane 300 wide leaves 300 - 28 - 12 = 260 for tiles.
    return paneWidth - margins.left() - margins.right() - scroll_->verticalScrollBar()->sizeHint().width();
}

// Takes the width as an argument because the inspector asks before it has given the pane its new
// geometry.
int CollageTemplatePane::heightShowingRows(int rows, int width) const {
    // The cast holds because the constructor installs a QVBoxLayout.
    const auto* column = static_cast<const QVBoxLayout*>(layout());
    int height = column->contentsMargins().top() + column->contentsMargins().bottom();
    for (int i = 0; i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        // Each item above the scroll area adds its height and the one gap below it. Empty items
        // are left out.
        if (item->widget() != scroll_ && !item->isEmpty()) height += item->sizeHint().height() + column->spacing();
    }
    const int columnWidth = tileColumns(tileAreaWidth(width)).width;
    // Measured once per column width: the inspector asks on every change of the collage.
    if (tallestRow_.first != columnWidth) {
        int rowHeight = minimumRow;
        // Goes through the whole catalogue and not the filtered list, so the reserved height does
        // not jump when a filter changes.
        for (const CollageTemplate& t : CollageTemplateCatalog::allTemplates())
            rowHeight = std::max(rowHeight, CollageTemplateTile::heightFor(t.name, columnWidth));
        tallestRow_ = {columnWidth, rowHeight};
    }
    // Two rows of 90 add 2 * 90 + 7 = 187 to the fixed part.
    return height + rows * tallestRow_.second + (rows - 1) * gridSpacing;
}

void CollageTemplatePane::placeTiles() {
    const auto [columns, columnWidth] = tileColumns(tileAreaWidth(width()));
    // Rows as tall as the tallest tile: a long name (English ones) wraps instead of being cut.
    int rowHeight = minimumRow;
    for (const QAbstractButton* tile : tiles_) rowHeight = std::max(rowHeight, tile->heightForWidth(columnWidth));
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        // Tiles fill row by row: with 3 columns, index 4 goes to row 1, column 1, and at a column
        // width of 82 its x is 89.
        const int row = int(i) / columns;
        const int col = int(i) % columns;
        tiles_[i]->setGeometry(col * (columnWidth + gridSpacing), row * (rowHeight + gridSpacing), columnWidth,
                               rowHeight);
    }
    // Division rounded up, so a partly filled last row counts: 7 tiles in 3 columns give 9 / 3 = 3
    // rows.
    const int rows = (int(tiles_.size()) + columns - 1) / columns;
    // Three rows of 72 give 216 + 14 + 6 = 236. Without tiles the minimum is 0, which leaves
    // nothing to scroll.
    grid_->setMinimumHeight(rows > 0 ? rows * rowHeight + (rows - 1) * gridSpacing + 6 : 0);
}

void CollageTemplatePane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both the choice between chips and menu and the number of columns depend on the width.
    refreshCountFilter();
    placeTiles();
}

void CollageTemplatePane::paintEvent(QPaintEvent*) {
    // The fill is translucent and blends with the panel background that the inspector paints
    // behind the pane.
    QPainter(this).fillRect(rect(), StudioTheme::withOpacity(StudioTheme::topBarBackground(this), 0.55));
}
