/*
 * Runs the combine page's bottom bar. List actions go straight to the view model, output actions
 * to the callbacks given by the owner. The width and whether the list is empty decide an overflow
 * state, from which refresh() hides or compacts the buttons and fillOverflowMenu() offers what was
 * hidden. Both ask overflowState() afresh, so the buttons and the menu follow the same rule.
 */
#include "Views/Combine/CombineBottomBar.h"

#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Combine/CombineViewModel.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Common/DestructiveMark.h"

#include <QMenu>

CombineBottomBar::CombineBottomBar(CombineViewModel& vm, Actions actions, QWidget* parent)
    : StudioCommandBar(lookUp("更多拼图操作"), 24, StudioTooltipEdge::top, parent),
      vm_(vm),
      actions_(std::move(actions)),
      add_(labelledButton("添加图片", "photo.badge.plus", "添加图片", "⌘O")),
      paste_(iconButton("doc.on.clipboard", "粘贴剪贴板图片", "⌘V")),
      orderDivider_(new StudioBarDivider(16, 0)),
      reverse_(labelledButton("反转排序", "arrow.left.arrow.right", "反转图片排序", nullptr)),
      sort_(labelledButton("按名称排序", "arrow.up.and.down.text.horizontal", "按文件名排序", nullptr)),
      clear_(labelledButton("清空", "trash", "清空所有图片", nullptr)),
      send_(labelledButton("发送到编辑", "square.and.pencil", "发送拼图结果到编辑", nullptr)),
      copy_(labelledButton("复制", "doc.on.doc", "复制拼图到剪贴板", "⌘C")),
      export_(labelledButton("导出", "square.and.arrow.up", "导出拼图", "⌘E")) {
    export_->setProminent(true);
    // The order of this list is the order on screen; the spring takes the free space and so pushes
    // the output buttons to the right.
    layOut(14, 8,
           {add_, paste_, orderDivider_, reverse_, sort_, clear_, Item::spring(), Item::gap(4), send_, copy_, export_,
            overflowButton()});

    connect(add_, &QAbstractButton::clicked, &vm_, &CombineViewModel::addImagesDialog);
    connect(paste_, &QAbstractButton::clicked, &vm_, &CombineViewModel::pasteFromClipboard);
    connect(reverse_, &QAbstractButton::clicked, &vm_, &CombineViewModel::reverseOrder);
    connect(sort_, &QAbstractButton::clicked, &vm_, &CombineViewModel::sortByName);
    connect(clear_, &QAbstractButton::clicked, &vm_, &CombineViewModel::clearAll);
    // The callbacks are read from the member actions_, because the parameter `actions` was already
    // moved from in the initialiser list.
    forwardClicks(send_, actions_.onSendToEditor);
    forwardClicks(copy_, actions_.onCopyOutput);
    forwardClicks(export_, actions_.onRequestExport);
    // The buttons depend on nothing in the view model but the list, so other fields are ignored.
    connect(&vm_, &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        if (field == CombineViewModel::Field::items) refresh();
    });
    refresh();
}

CombineBottomBarOverflowState CombineBottomBar::overflowState() const {
    return ToolbarOverflowLayout::combineBottomBar(measuredWidth(), !vm_.items().empty());
}

void CombineBottomBar::refresh() {
    const CombineBottomBarOverflowState state = overflowState();
    const bool compact = state.density == ToolbarDensity::compact;
    // paste_ is missing here because it is an icon button with no label to drop.
    for (StudioResponsiveButton* button : {add_, reverse_, sort_, clear_, send_, copy_, export_}) {
        button->setCompact(compact);
    }
    paste_->setVisible(state.showPaste);
    // The divider belongs to the order group: left visible alone, it would separate nothing.
    for (QWidget* item : std::initializer_list<QWidget*>{orderDivider_, reverse_, sort_, clear_}) {
        item->setVisible(state.showOrderActions);
    }
    send_->setVisible(state.showSendToEditor);
    overflowButton()->setVisible(state.hasOverflow);

    const std::size_t count = vm_.items().size();
    // Reversing or sorting needs two pictures to have an effect, while the rest need one. With one
    // picture, reverse and sort are disabled but clear, send, copy and export work; with none,
    // only adding and pasting remain.
    reverse_->setEnabled(count >= 2);
    sort_->setEnabled(count >= 2);
    clear_->setEnabled(count >= 1);
    send_->setEnabled(count >= 1);
    copy_->setEnabled(count >= 1);
    export_->setEnabled(count >= 1);
}

void CombineBottomBar::fillOverflowMenu(QMenu& menu) {
    const CombineBottomBarOverflowState state = overflowState();
    const std::size_t count = vm_.items().size();
    // Pasting is enabled even for an empty list, as it is one of the ways to fill it.
    if (!state.showPaste)
        addMenuAction(
            menu, lookUp("粘贴图片 (⌘V)"), "doc.on.clipboard", [this] { vm_.pasteFromClipboard(); }, true);
    // The whole group moves into the menu together, with the same count limits as the buttons in
    // refresh(). A new limit has to be set in both places.
    if (!state.showOrderActions) {
        addMenuAction(
            menu, lookUp("反转排序"), "arrow.left.arrow.right", [this] { vm_.reverseOrder(); }, count >= 2);
        addMenuAction(
            menu, lookUp("按名称排序"), "arrow.up.and.down.text.horizontal", [this] { vm_.sortByName(); }, count >= 2);
        QAction* clear = addMenuAction(
            menu, lookUp("清空"), "trash", [this] { vm_.clearAll(); }, count >= 1);
        DestructiveMark::mark(*clear, QStringLiteral("trash"), devicePixelRatioF());
    }
    if (!state.showSendToEditor) {
        // The separator is added only if something stands above it, so the menu never begins with
        // a line.
        if (!menu.actions().isEmpty()) menu.addSeparator();
        addMenuAction(
            menu, lookUp("发送到编辑"), "square.and.pencil",
            [this] {
            // The owner may leave the callback empty, and calling an empty std::function would
            // throw.
            if (actions_.onSendToEditor) actions_.onSendToEditor();
            },
            count >= 1);
    }
}
