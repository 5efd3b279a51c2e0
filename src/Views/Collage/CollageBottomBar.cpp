/*
 * Builds the collage's command bar and keeps it in step with the view model and the room
 * available. refresh reads the overflow state, the filled cells, the selection and the swap source
 * and sets the buttons from them; fillOverflowMenu works from the same state and offers the
 * commands hidden for lack of room. Cell edits go to the view model, while sending, copying,
 * exporting and the swap source go through the actions. The add, copy and export buttons are not
 * hidden at any width, so the menu has no entries for them.
 */
#include "Views/Collage/CollageBottomBar.h"

#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/DestructiveMark.h"

#include <QEvent>
#include <QMenu>

CollageBottomBar::CollageBottomBar(CollageViewModel& vm, Actions actions, QWidget* parent)
    : StudioCommandBar(lookUp("更多拼贴操作"), 24, StudioTooltipEdge::top, parent),
      vm_(&vm),
      actions_(std::move(actions)),
      add_(labelledButton("添加图片", "photo.badge.plus", "添加图片", "⌘O")),
      paste_(iconButton("doc.on.clipboard", "粘贴到选中格子", "⌘V")),
      swapDivider_(new StudioBarDivider(16, 0)),
      swap_(labelledButton("交换格子", "arrow.left.arrow.right", "与另一格子交换图片", nullptr)),
      clear_(labelledButton("清空", "trash", "清空所有格子图片", nullptr)),
      hint_(new StudioLabel(lookUp("拖动间隔线/交点调比例（按 Option 单段微调）· 拖格子内平移 · Space 拖动画布"),
                            StudioTheme::Role::subtleText, StudioFonts::system(11))),
      hintDivider_(new StudioBarDivider(16, 0)),
      send_(labelledButton("发送到编辑", "square.and.pencil", "发送拼贴结果到编辑", nullptr)),
      copy_(labelledButton("复制", "doc.on.doc", "复制拼贴到剪贴板", "⌘C")),
      export_(labelledButton("导出", "square.and.arrow.up", "导出拼贴", "⌘E")) {
    export_->setProminent(true);
    // The hint takes whatever width is left: Ignored keeps its long text from widening the bar,
    // and a text shortened in eventFilter does not change the width it was measured for.
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hint_->setMinimumWidth(0);
    // Kept whole, because eventFilter overwrites the label with a shortened text.
    hintText_ = hint_->text();
    hint_->installEventFilter(this);
    layOut(14, 8,
           {add_, paste_, swapDivider_, swap_, clear_, Item::gap(4), Item(hint_, 1), hintDivider_, send_, copy_,
            export_, overflowButton()});

    connect(add_, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->addImagesDialog();
    });
    connect(paste_, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->pasteIntoSelectedCell();
    });
    connect(swap_, &QAbstractButton::clicked, this, &CollageBottomBar::toggleSwap);
    connect(clear_, &QAbstractButton::clicked, this, &CollageBottomBar::clearCells);
    forwardClicks(send_, actions_.onSendToEditor);
    forwardClicks(copy_, actions_.onCopyOutput);
    forwardClicks(export_, actions_.onRequestExport);
    // Of the model's fields, these two affect the bar. The swap source is reached through the
    // actions instead, so toggleSwap has to refresh by itself.
    connect(&vm, &CollageViewModel::changed, this, [this](CollageViewModel::Field field) {
        if (field == CollageViewModel::Field::cells || field == CollageViewModel::Field::selectedCellIndex) refresh();
    });
    refresh();
}

// Empty when nothing is selected or when cells has no entry for the selected index, so the swap
// commands appear only for a cell with an image.
std::optional<int> CollageBottomBar::selectedFilledCell() const {
    if (!vm_ || !vm_->selectedCellIndex() || !vm_->cells().contains(*vm_->selectedCellIndex())) return std::nullopt;
    return vm_->selectedCellIndex();
}

// The selection counts because the swap button and its divider take up room only while a filled
// cell is selected.
CollageBottomBarOverflowState CollageBottomBar::overflowState() const {
    return ToolbarOverflowLayout::collageBottomBar(measuredWidth(), selectedFilledCell().has_value());
}

void CollageBottomBar::toggleSwap() {
    const std::optional<int> selected = selectedFilledCell();
    if (!selected || !actions_.swapSource || !actions_.setSwapSource) return;
    // A second press cancels: with cell 2 selected and 2 as the source, the source is cleared,
    // while another source, or none, is replaced by 2.
    actions_.setSwapSource(actions_.swapSource() == selected ? std::nullopt : selected);
    refresh();
}

bool CollageBottomBar::eventFilter(QObject* watched, QEvent* event) {
    // As many whole parts of the hint as fit: cut off mid-word it says nothing.
    if (watched == hint_ && event->type() == QEvent::Resize) {
        const QFontMetrics metrics = hint_->fontMetrics();
        const int room = hint_->contentsRect().width();
        QString shown;
        // Starts from the full text on each resize, so parts come back when the bar widens. With
        // parts 200, 90 and 120 wide and separators of 15, a room of 320 takes two (305) and stops
        // before the third (440). If even the first does not fit, the label is left blank.
        for (const QString& part : hintText_.split(u'·', Qt::SkipEmptyParts)) {
            const QString longer = shown.isEmpty() ? part.trimmed() : shown + QStringLiteral(" · ") + part.trimmed();
            if (metrics.horizontalAdvance(longer) > room) break;
            shown = longer;
        }
        hint_->setText(shown);
    }
    return QWidget::eventFilter(watched, event);
}

void CollageBottomBar::refresh() {
    if (!vm_) return;
    const CollageBottomBarOverflowState state = overflowState();
    const bool compact = state.density == ToolbarDensity::compact;
    const bool hasImages = !vm_->cells().isEmpty();
    const std::optional<int> selected = selectedFilledCell();
    // True only while the source is the selected cell. With another cell selected, the button
    // offers to make that one the source instead.
    const bool swapSelected = selected && actions_.swapSource && actions_.swapSource() == selected;
    for (StudioResponsiveButton* button : {add_, swap_, clear_, send_, copy_, export_}) button->setCompact(compact);
    paste_->setVisible(state.showSecondaryActions);
    swapDivider_->setVisible(state.showSecondaryActions && selected);
    swap_->setVisible(state.showSecondaryActions && selected);
    swap_->setTitle(swapSelected ? lookUp("取消交换") : lookUp("交换格子"));
    swap_->setTint(swapSelected ? StudioTheme::accent(this) : QColor());
    if (InstantTooltip* tip = InstantTooltip::of(swap_)) {
        tip->setTitle(swapSelected ? lookUp("取消交换格子") : lookUp("与另一格子交换图片"));
    }
    clear_->setVisible(state.showSecondaryActions);
    // Room decides whether the button is shown, images whether it is enabled; the output buttons
    // below are likewise greyed, not hidden, for an empty collage.
    clear_->setEnabled(hasImages);
    hint_->setVisible(state.showHintText);
    hintDivider_->setVisible(state.showHintText);
    send_->setVisible(state.showSendToEditor);
    for (QWidget* output : std::initializer_list<QWidget*>{send_, copy_, export_}) output->setEnabled(hasImages);
    overflowButton()->setVisible(state.hasOverflow);
}

void CollageBottomBar::clearCells() {
    // The source goes first, so that a refresh set off by the clearing does not find a source
    // whose cell is already empty.
    if (actions_.setSwapSource) actions_.setSwapSource(std::nullopt);
    if (vm_) vm_->clearAllCells();
}

void CollageBottomBar::fillOverflowMenu(QMenu& menu) {
    if (!vm_) return;
    const CollageBottomBarOverflowState state = overflowState();
    const bool hasImages = !vm_->cells().isEmpty();
    const std::optional<int> selected = selectedFilledCell();
    if (!state.showSecondaryActions) {
        addMenuAction(menu, lookUp("粘贴到格子 (⌘V)"), "doc.on.clipboard", [this] {
            if (vm_) vm_->pasteIntoSelectedCell();
        });
        // As in the bar, a swap needs a filled cell. toggleSwap checks again when the entry is
        // triggered, so a selection lost in the meantime does nothing.
        if (selected) {
            const bool swapSelected = actions_.swapSource && actions_.swapSource() == selected;
            addMenuAction(menu, swapSelected ? lookUp("取消交换格子") : lookUp("交换当前格子"),
                          "arrow.left.arrow.right", [this] { toggleSwap(); });
        }
        QAction* clear = addMenuAction(
            menu, lookUp("清空"), "trash", [this] { clearCells(); }, hasImages);
        DestructiveMark::mark(*clear, QStringLiteral("trash"), devicePixelRatioF());
    }
    if (!state.showSendToEditor) {
        // The separator is needed only when the secondary commands stand above it; otherwise it
        // would open the menu.
        if (!state.showSecondaryActions) menu.addSeparator();
        addMenuAction(
            menu, lookUp("发送到编辑"), "square.and.pencil",
            [this] {
            if (actions_.onSendToEditor) actions_.onSendToEditor();
            },
            hasImages);
    }
}
