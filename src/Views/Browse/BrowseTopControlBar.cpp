/*
 * Lays out the top row of the browser and keeps it in step with BrowseViewModel. Clicks and typing
 * are passed to the view model; its changed signal comes back to refresh(), which rereads the
 * state and sets visibility, enabling, labels and tints. The path is treated apart: its widgets
 * are thrown away and made again, but only when the directory changes. The width reported by the
 * container also leads to refresh(), because the filter field needs a wide bar. Tooltips have to
 * be attached before the first refresh(), which looks them up to set their titles.
 */
#include "Views/Browse/BrowseTopControlBar.h"

#include "Models/Browse/BrowseBarTexts.h"
#include "Models/EnumTraits.h"
#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Browse/BrowseViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBorderedButton.h"
#include "Views/Common/StudioFixedBarContainer.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Field = BrowseViewModel::Field;

// The source text itself is the lookup key; it holds non-ASCII characters, hence the explicit
// UTF-8 decoding.
QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

// The button is returned without a parent. It gets one, and with it an owner, when the constructor
// adds it to the row's layout.
StudioBorderedButton* iconButton(const char* symbol, double pointSize, QFont::Weight weight) {
    auto* button = new StudioBorderedButton;
    button->setSymbol(QString::fromUtf8(symbol));
    button->setLabelFont(StudioFonts::system(pointSize, weight));
    return button;
}

// A folder of the path: its title on one line, cut in the middle when the row is short.
class BreadcrumbButton final : public StudioButton {
public:
    // Preferred width lets the layout squeeze the button below sizeHint(), down to
    // minimumSizeHint(); the height stays fixed.
    BreadcrumbButton(const QString& title, bool isLast, QWidget* parent) : StudioButton(parent), isLast_(isLast) {
        setText(title);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Hides QWidget::font(), which is not virtual, so it works only for calls made through this
    // class. sizeHint() and paintEvent() both use it; measuring with one font and drawing with
    // another would cut titles that have room.
    QFont font() const { return StudioFonts::system(11.5, isLast_ ? QFont::DemiBold : QFont::Normal); }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        // The added 8 and 4 are the insets of paintEvent(), taken on both sides. A title 41.3 wide
        // gives 42 + 8 = 50, which leaves a box of 42 to draw in, so nothing is cut. Rounding down
        // would leave 41 and elide it.
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 8, int(std::ceil(metrics.height())) + 4};
    }
    // At 18 wide, the insets leave 10 for the elided title.
    QSize minimumSizeHint() const override { return {18, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(isLast_ ? StudioTheme::primaryText(this) : StudioTheme::subtleText(this));
        const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -2);
        // A title that fits the box comes back unchanged; elision sets in only when the layout has
        // made the button narrower than its hint.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font()).elidedText(text(), Qt::ElideMiddle, box.width()));
    }

private:
    bool isLast_;
};

// The chevron between two folders of the path.
class Chevron final : public QWidget {
public:
    explicit Chevron(QWidget* parent) : QWidget(parent) { setFixedSize(9, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(StudioTheme::withOpacity(StudioTheme::subtleText(this), 0.6), 1.6, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        // With the pen 1.6 wide, the stroke reaches 0.8 beyond these points: from 1.7 to 7.3
        // across and from 1.2 to 10.8 down, inside the fixed 9 by 12.
        const QPointF points[] = {{2.5, 2}, {6.5, 6}, {2.5, 10}};
        painter.drawPolyline(points, 3);
    }
};

// The rounded frame of the filter field: accent outline while the field has the keyboard.
class FilterFrame final : public QWidget {
public:
    // The frame only reads the edit's focus while painting and is not told when it changes, so
    // eventFilter() of the bar has to ask for the repaint.
    FilterFrame(QLineEdit* edit, QWidget* parent) : QWidget(parent), edit_(edit) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset puts the 1-wide outline on whole pixels: at height 24 the path runs
        // from 0.5 to 23.5 and the stroke covers 0 to 1 and 23 to 24. Without it half the stroke
        // would fall outside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(path, StudioTheme::cardBackground(this));
        painter.setPen(QPen(edit_->hasFocus() ? StudioTheme::accent(this) : StudioTheme::border(this), 1));
        painter.drawPath(path);
    }

private:
    QLineEdit* edit_;
};

// A small symbol drawn in a theme colour, clickable.
class SymbolButton final : public StudioButton {
public:
    SymbolButton(const QString& symbol, double side, QWidget* parent) : StudioButton(parent), symbol_(symbol) {
        // One pixel of margin on each side, taken off again in paintEvent(): a side of 11 gives a
        // 13 by 13 widget with an 11 by 11 symbol.
        setFixedSize(int(std::ceil(side)) + 2, int(std::ceil(side)) + 2);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SymbolIcons::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), symbol_, StudioTheme::subtleText(this));
    }

private:
    QString symbol_;
};

}  // namespace

// filterField_ starts as null because its frame needs filterEdit_, and members are initialised in
// the order of their declaration, where the edit comes later. The body creates the frame once the
// edit exists.
BrowseTopControlBar::BrowseTopControlBar(BrowseViewModel& vm, QWidget* parent)
    : QWidget(parent),
      vm_(vm),
      container_(new StudioFixedBarContainer(38, StudioTheme::Role::topBarBackground, this)),
      sidebar_(iconButton("sidebar.left", 12.5, QFont::Medium)),
      up_(iconButton("arrow.up", 11.5, QFont::Medium)),
      grid_(iconButton("square.grid.2x2", 11.5, QFont::Medium)),
      dragMode_(iconButton("rectangle.dashed", 12, QFont::Medium)),
      breadcrumbs_(new QWidget),
      breadcrumbLayout_(new QHBoxLayout(breadcrumbs_)),
      filterField_(nullptr),
      filterEdit_(new QLineEdit),
      filterClear_(new SymbolButton(QStringLiteral("xmark.circle.fill"), 11, nullptr)),
      sort_(iconButton("arrow.up.arrow.down", 11.5, QFont::Normal)),
      fullscreen_(iconButton("arrow.up.left.and.arrow.down.right", 11.5, QFont::Medium)),
      info_(iconButton("info.circle", 12.5, QFont::Normal)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(container_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid_->setLabel(lookUp("网格"));
    sidebar_->setFocusPolicy(Qt::NoFocus);

    breadcrumbLayout_->setContentsMargins(0, 0, 0, 0);
    breadcrumbLayout_->setSpacing(3);
    // An explicit minimum replaces the one the inner layout would ask for. Ten folders would need
    // 10 × 18 for buttons, 9 × 9 for chevrons and 18 gaps of 3, 315 in all; with this line a deep
    // path cannot force the row that wide.
    breadcrumbs_->setMinimumWidth(60);
    breadcrumbs_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    filterField_ = new FilterFrame(filterEdit_, nullptr);
    filterField_->setObjectName(QStringLiteral("browseFilterField"));
    filterField_->setFixedHeight(24);
    auto* filterRow = new QHBoxLayout(filterField_);
    filterRow->setContentsMargins(8, 0, 8, 0);
    filterRow->setSpacing(5);
    filterRow->addWidget(new SymbolButton(QStringLiteral("magnifyingglass"), 11, filterField_));
    filterEdit_->setFrame(false);
    filterEdit_->setFont(StudioFonts::system(11.5));
    filterEdit_->setFixedWidth(122);
    filterEdit_->setPlaceholderText(lookUp("过滤文件名 (/)"));
    // The platform's own focus ring is switched off because FilterFrame shows the focus with its
    // accent outline.
    filterEdit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    filterEdit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // Focus changes are delivered to the edit, not to the frame around it; the filter passes them
    // on as a repaint.
    filterEdit_->installEventFilter(this);
    filterRow->addWidget(filterEdit_);
    filterRow->addWidget(filterClear_);

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(6);
    for (QWidget* item : std::initializer_list<QWidget*>{sidebar_, up_, grid_, dragMode_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addWidget(breadcrumbs_, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the path stays next to the left buttons and the second
    // group sits at the right end.
    layout->addStretch(1);
    layout->addSpacing(4);
    for (QWidget* item : std::initializer_list<QWidget*>{filterField_, sort_, fullscreen_, info_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    container_->setContent(row);

    // An empty title marks a tooltip whose text depends on the state; refresh() fills it in. The
    // others keep the text given here.
    InstantTooltip::attach(sidebar_, QString(), QStringLiteral("S"));
    InstantTooltip::attach(up_, lookUp("返回上一级文件夹"), QStringLiteral("⌘↑"));
    InstantTooltip::attach(grid_, lookUp("返回缩略图网格"), QStringLiteral("Esc"));
    InstantTooltip::attach(dragMode_, QString(), QStringLiteral("V"));
    InstantTooltip::attach(sort_, QString());
    InstantTooltip::attach(fullscreen_, lookUp("全屏看图"), QStringLiteral("↩"));
    InstantTooltip::attach(info_, QString(), QStringLiteral("I"));

    // One menu, owned by the sort button, is emptied and filled again at each opening, so its
    // check marks show the current order. clear() also deletes the old actions, which belong to
    // the menu.
    auto* sortMenu = new QMenu(sort_);
    connect(sort_, &QAbstractButton::clicked, this, [this, sortMenu] {
        sortMenu->clear();
        buildSortMenu(*sortMenu);
        sortMenu->popup(sort_->mapToGlobal(QPoint(0, sort_->height())));
    });
    connect(sidebar_, &QAbstractButton::clicked, this, [this] { vm_.setIsSidebarVisible(!vm_.isSidebarVisible()); });
    connect(up_, &QAbstractButton::clicked, this, [this] { vm_.navigateUpToParent(); });
    connect(grid_, &QAbstractButton::clicked, this, [this] { vm_.exitViewerToGrid(); });
    connect(dragMode_, &QAbstractButton::clicked, this, [this] { vm_.toggleViewerInteractionMode(); });
    connect(fullscreen_, &QAbstractButton::clicked, this, [this] { vm_.enterFullscreen(); });
    connect(info_, &QAbstractButton::clicked, this, [this] { vm_.setIsShowingInfoHUD(!vm_.isShowingInfoHUD()); });
    // textEdited is sent for the user's typing only, not for setText(). With textChanged, the
    // setText() in refresh() would be reported back to the view model as a new query.
    connect(filterEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { vm_.setSearchQuery(text); });
    // The edit is not cleared here: the changed query comes back through refresh(), which empties
    // the field and hides this button.
    connect(filterClear_, &QAbstractButton::clicked, this, [this] { vm_.setSearchQuery(QString()); });
    connect(container_, &StudioFixedBarContainer::measuredWidthChanged, this, [this](double width) {
        measuredWidth_ = width;
        refresh();
    });
    // Fields that do not affect the bar end in the default branch. A new directory needs both
    // calls, since the up button, the filter and the sort button depend on it as well as the path.
    connect(&vm_, &BrowseViewModel::changed, this, [this](Field field) {
        switch (field) {
        case Field::currentDirectoryURL:
            rebuildBreadcrumbs();
            refresh();
            break;
        case Field::displayMode:
        case Field::isFullscreenPresented:
        case Field::isSidebarVisibleInGrid:
        case Field::isSidebarVisibleInViewer:
        case Field::viewerInteractionMode:
        case Field::searchQuery:
        case Field::sortField:
        case Field::sortOrder:
        case Field::filteredItems:
        case Field::focusedURL:
        case Field::isShowingInfoHUD: refresh(); break;
        default: break;
        }
    });
    // The view model may already have a folder open, and no signal is sent for state it held
    // before the connection.
    rebuildBreadcrumbs();
    refresh();
}

// Uses the last width the container reported; until the first report that is 0.
bool BrowseTopControlBar::isWide() const { return BrowseBarTexts::isTopBarWide(measuredWidth_); }

// isHidden() tells whether the field itself was hidden. isVisible() would also be false while the
// window is not yet on screen, and the request would be lost.
void BrowseTopControlBar::focusFilterField() {
    if (!filterField_->isHidden()) filterEdit_->setFocus(Qt::ShortcutFocusReason);
}

bool BrowseTopControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filterEdit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // update() only schedules the painting, so the frame asks hasFocus() after the focus has
        // moved. The event is not consumed; the edit still handles it.
        filterField_->update();
    }
    return QWidget::eventFilter(watched, event);
}

// Walks the layout rather than the child widgets, because buttons of the former path remain
// children until their deferred deletion.
std::vector<StudioButton*> BrowseTopControlBar::breadcrumbButtons() const {
    std::vector<StudioButton*> buttons;
    for (int i = 0; i < breadcrumbLayout_->count(); ++i) {
        // Chevrons fail the cast and are skipped: three folders make five layout items and three
        // buttons.
        if (auto* button = dynamic_cast<StudioButton*>(breadcrumbLayout_->itemAt(i)->widget()))
            buttons.push_back(button);
    }
    return buttons;
}

// Empties the row, then adds either the placeholder or one button for each folder with chevrons
// between them.
void BrowseTopControlBar::rebuildBreadcrumbs() {
    while (QLayoutItem* item = breadcrumbLayout_->takeAt(0)) {
        // A click on a folder can lead here through openDirectory() while that button is still
        // sending its signal, so deleting it at once would pull it away under its own call. The
        // layout item is no QObject and takeAt() hands over its ownership, so it is deleted
        // directly.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const std::vector<BrowseViewModel::Breadcrumb> crumbs = vm_.breadcrumbComponents();
    if (crumbs.empty()) {
        auto* placeholder = new StudioLabel(lookUp("选择文件夹开始浏览"), StudioTheme::Role::subtleText,
                                            StudioFonts::system(12), breadcrumbs_);
        breadcrumbLayout_->addWidget(placeholder);
        return;
    }
    for (size_t i = 0; i < crumbs.size(); ++i) {
        if (i > 0) breadcrumbLayout_->addWidget(new Chevron(breadcrumbs_), 0, Qt::AlignVCenter);
        const bool isLast = i + 1 == crumbs.size();
        auto* button = new BreadcrumbButton(crumbs[i].title, isLast, breadcrumbs_);
        // Copied for the lambda, which runs long after the local list of crumbs is gone.
        const QUrl url = crumbs[i].url;
        connect(button, &QAbstractButton::clicked, this, [this, url, isLast] {
            // The open folder in the grid is already on show; in the viewer it brings back the grid.
            if (isLast && vm_.displayMode() != BrowseDisplayMode::viewer) return;
            vm_.openDirectory(url, std::nullopt, true);
        });
        breadcrumbLayout_->addWidget(button, 0, Qt::AlignVCenter);
    }
}

// Sets each control from the current state without relying on what changed, so it can run for any
// field and repeatedly. It writes nothing back to the view model.
void BrowseTopControlBar::refresh() {
    const bool viewer = vm_.displayMode() == BrowseDisplayMode::viewer;
    const bool hasFolder = vm_.currentDirectoryURL().has_value();
    InstantTooltip::of(sidebar_)->setTitle(vm_.isSidebarVisible() ? lookUp("收起目录边栏") : lookUp("展开目录边栏"));
    up_->setEnabled(vm_.canNavigateToParent());
    grid_->setVisible(viewer);
    dragMode_->setVisible(viewer);
    const bool marquee = vm_.viewerInteractionMode() == BrowseViewerInteractionMode::marqueeSelection;
    dragMode_->setSymbol(marquee ? QStringLiteral("rectangle.dashed") : QStringLiteral("hand.raised"));
    dragMode_->setTint(marquee ? StudioTheme::accent(this) : QColor());
    dragMode_->setTextColor(marquee ? StudioTheme::accent(this) : QColor());
    InstantTooltip::of(dragMode_)->setTitle(marquee ? lookUp("当前：框选模式（点击切换为拖拽浏览）")
                                                    : lookUp("当前：拖拽浏览模式（点击切换为框选）"));
    // Hides the field only; the query stays as it is in the view model when the bar becomes
    // narrow.
    filterField_->setVisible(isWide() && hasFolder);
    // Each typed character comes back here as a searchQuery change. Setting the same text again
    // would move the cursor to the end and drop the undo history, so equal text is left alone.
    if (filterEdit_->text() != vm_.searchQuery()) filterEdit_->setText(vm_.searchQuery());
    filterClear_->setVisible(!vm_.searchQuery().isEmpty());
    sort_->setVisible(hasFolder);
    const QString field = L10n::text(rawValue(vm_.sortField()));
    sort_->setLabel(field);
    InstantTooltip::of(sort_)->setTitle(
        L10n::text(QStringLiteral("排序方式（%1$@ · %2$@）"), field, L10n::text(rawValue(vm_.sortOrder()))));
    // Full screen needs at least one picture left after filtering, and the information card needs
    // a focused one.
    fullscreen_->setEnabled(!vm_.filteredItems().empty());
    info_->setEnabled(vm_.focusedItem().has_value());
    const bool showingInfo = vm_.isShowingInfoHUD();
    info_->setTint(showingInfo ? StudioTheme::accent(this) : QColor());
    info_->setTextColor(showingInfo ? StudioTheme::accent(this) : QColor());
    InstantTooltip::of(info_)->setTitle(showingInfo ? lookUp("隐藏图片信息 / EXIF") : lookUp("查看图片信息 / EXIF"));
}

// Appends to the menu it is given, so the caller has to clear it first or the entries would appear
// twice.
void BrowseTopControlBar::buildSortMenu(QMenu& menu) {
    const QColor iconColor = palette().color(QPalette::Text);
    // The mark is a snapshot taken while building; choosing an entry only calls the view model,
    // and the next opening reads the new state.
    const auto check = [&](QAction* action, bool on) {
        action->setCheckable(true);
        action->setChecked(on);
    };
    for (const BrowseSortField field : allCases<BrowseSortField>()) {
        QAction* action = menu.addAction(L10n::text(rawValue(field)), this, [this, field] { vm_.setSortField(field); });
        check(action, vm_.sortField() == field);
    }
    menu.addSeparator();
    for (const BrowseSortOrder order : allCases<BrowseSortOrder>()) {
        const QString symbol =
            order == BrowseSortOrder::ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down");
        // Drawn for this screen's pixel ratio and in the palette's text colour at the time of
        // building, so a theme change shows at the next opening.
        QAction* action = menu.addAction(QIcon(SymbolIcons::pixmap(symbol, 16, iconColor, devicePixelRatioF())),
                                         L10n::text(rawValue(order)), this, [this, order] { vm_.setSortOrder(order); });
        check(action, vm_.sortOrder() == order);
    }
}
