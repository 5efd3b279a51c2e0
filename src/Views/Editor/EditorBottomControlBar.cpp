/*
 * Builds the button row, connects it to the view model and the page's callbacks, and keeps it in
 * step with both the document and the available width. The width and the presence of a document
 * give an overflow state, which decides the groups shown. refresh applies that state to the
 * buttons, and fillOverflowMenu offers the hidden groups as menu entries under the same
 * conditions, so the two have to be changed together.
 */
#include "Views/Editor/EditorBottomControlBar.h"

#include "Models/EnumTraits.h"
#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/ImageOCRButton.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/LiveColorStatusWidget.h"

#include <QActionGroup>
#include <QMenu>

// The actions argument is moved into actions_ here, so the body must use the member and not the
// parameter.
EditorBottomControlBar::EditorBottomControlBar(EditorViewModel& vm, Actions actions, QWidget* parent)
    : StudioCommandBar(lookUp("更多编辑操作"), 24, StudioTooltipEdge::top, parent),
      vm_(vm),
      actions_(std::move(actions)),
      open_(labelledButton("打开", "folder", "打开图片", "⌘O")),
      paste_(iconButton("doc.on.clipboard", "从剪贴板粘贴", "⌘V")),
      undoDivider_(new StudioBarDivider(16, 0)),
      undo_(iconButton("arrow.uturn.backward", "撤销", "⌘Z")),
      redo_(iconButton("arrow.uturn.forward", "重做", "⇧⌘Z")),
      revert_(labelledButton("还原", "arrow.counterclockwise", "还原为初始原图", nullptr)),
      compare_(iconButton("eye", "对比原图", nullptr)),
      readoutDivider_(new StudioBarDivider(16, 0)),
      readout_(new LiveColorStatusWidget(vm.hoverState(), vm)),
      ocr_(new ImageOCRButton),
      copy_(labelledButton("复制", "doc.on.doc", "复制结果到剪贴板", "⌘C")),
      save_(labelledButton("保存", "square.and.arrow.down", "原图保存（直接覆盖原文件）", "⌘S")),
      export_(labelledButton("导出", "square.and.arrow.up", "导出图片", "⌘E")) {
    export_->setProminent(true);
    // The spring takes up the spare width, which keeps text recognition and the output buttons at
    // the far end.
    layOut(12, 6,
           {open_, paste_, undoDivider_, undo_, redo_, revert_, compare_, readoutDivider_, readout_, Item::spring(),
            Item::gap(4), ocr_, copy_, save_, export_, overflowButton()});

    forwardClicks(open_, actions_.onOpenImage);
    connect(paste_, &QAbstractButton::clicked, &vm_, &EditorViewModel::pasteFromClipboard);
    connect(undo_, &QAbstractButton::clicked, &vm_, &EditorViewModel::undo);
    connect(redo_, &QAbstractButton::clicked, &vm_, &EditorViewModel::redo);
    connect(revert_, &QAbstractButton::clicked, &vm_, &EditorViewModel::revertToOriginal);
    connect(compare_, &QAbstractButton::clicked, &vm_,
            [this] { vm_.setIsComparingOriginal(!vm_.isComparingOriginal()); });
    connect(ocr_, &QAbstractButton::clicked, &vm_, &EditorViewModel::performOCR);
    forwardClicks(copy_, actions_.onCopyOutput);
    forwardClicks(save_, actions_.onSaveOverwrite);
    forwardClicks(export_, actions_.onRequestExport);
    // These four fields cover the document, the compare mode, the recognition task and the
    // selection that refresh reads. A button that comes to depend on another field needs that
    // field added here.
    connect(&vm_, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        using F = EditorViewModel::Field;
        if (field == F::document || field == F::isComparingOriginal || field == F::ocrTask ||
            field == F::imageSelection) {
            refresh();
        }
    });
    refresh();
}

EditorBottomBarOverflowState EditorBottomControlBar::overflowState() const {
    return ToolbarOverflowLayout::editorBottomBar(measuredWidth(), vm_.document().has_value());
}

// Shared by the buttons and the menu entries, so both are enabled under one rule.
bool EditorBottomControlBar::revertAndCompareEnabled() const { return vm_.document() && vm_.document()->hasChanges(); }

// Visibility follows the overflow state alone, while enabling follows the document. A button may
// thus be visible but disabled, as undo is when there is nothing to undo.
void EditorBottomControlBar::refresh() {
    const EditorBottomBarOverflowState state = overflowState();
    const bool compact = state.density == ToolbarDensity::compact;
    const std::optional<ImageDocument>& document = vm_.document();
    const bool hasDocument = document.has_value();
    for (StudioResponsiveButton* button : {open_, revert_, copy_, save_, export_}) button->setCompact(compact);

    paste_->setVisible(state.showSecondaryEdit);
    undoDivider_->setVisible(state.showUndoRedo);
    undo_->setVisible(state.showUndoRedo);
    redo_->setVisible(state.showUndoRedo);
    revert_->setVisible(state.showSecondaryEdit);
    compare_->setVisible(state.showSecondaryEdit);
    readoutDivider_->setVisible(state.showColorWidget);
    readout_->setVisible(state.showColorWidget);
    ocr_->setVisible(state.showSecondaryEdit);
    overflowButton()->setVisible(state.hasOverflow);

    // hasDocument is tested first because the optional must not be dereferenced while empty.
    undo_->setEnabled(hasDocument && document->canUndo());
    redo_->setEnabled(hasDocument && document->canRedo());
    revert_->setEnabled(revertAndCompareEnabled());
    compare_->setEnabled(revertAndCompareEnabled());
    const bool comparing = vm_.isComparingOriginal();
    // Both colours are set on every pass, so the accent given while comparing is replaced by a
    // default colour afterwards.
    compare_->setTint(comparing ? StudioTheme::accent(this) : QColor());
    compare_->setTextColor(comparing ? StudioTheme::accent(this) : QColor());
    if (InstantTooltip* tooltip = InstantTooltip::of(compare_)) {
        tooltip->setTitle(comparing ? lookUp("退出对比原图") : lookUp("对比原图"));
    }
    ocr_->setState(vm_.selectionPixels().has_value(), vm_.isPerformingOCR(), hasDocument);
    copy_->setEnabled(hasDocument);
    const bool canSave = vm_.canSaveOverwriteOriginal();
    save_->setEnabled(canSave);
    // When the original cannot be overwritten, the hint sends the user to export and names its key
    // instead of the save key.
    if (InstantTooltip* tooltip = InstantTooltip::of(save_)) {
        tooltip->setTitle(canSave ? lookUp("原图保存（直接覆盖原文件）") : lookUp("当前图片无原文件，请使用导出"));
        tooltip->setShortcut(canSave ? QStringLiteral("⌘S") : QStringLiteral("⌘E"));
    }
    export_->setEnabled(hasDocument);
}

void EditorBottomControlBar::fillOverflowMenu(QMenu& menu) {
    const EditorBottomBarOverflowState state = overflowState();
    const std::optional<ImageDocument>& document = vm_.document();
    const bool hasDocument = document.has_value();
    // Wraps a view model method without arguments as a menu callback. The method pointer is
    // captured by value because the callback runs after this function has returned.
    const auto call = [this](void (EditorViewModel::*member)()) { return [this, member] { (vm_.*member)(); }; };
    // The secondary group is added in two parts, here and after undo and redo. With both groups
    // hidden the order is recognition, paste, undo, redo, revert, compare.
    if (!state.showSecondaryEdit) {
        addMenuAction(menu, vm_.selectionPixels() ? lookUp("OCR 识别选区文字 (⌘T)") : lookUp("OCR 识别图片文字 (⌘T)"),
                      nullptr, call(&EditorViewModel::performOCR), hasDocument && !vm_.isPerformingOCR());
        // Paste stays enabled without a document, as it needs none to start from.
        addMenuAction(menu, lookUp("从剪贴板粘贴 (⌘V)"), "doc.on.clipboard", call(&EditorViewModel::pasteFromClipboard),
                      true);
    }
    if (!state.showUndoRedo) {
        addMenuAction(menu, lookUp("撤销 (⌘Z)"), "arrow.uturn.backward", call(&EditorViewModel::undo),
                      hasDocument && document->canUndo());
        addMenuAction(menu, lookUp("重做 (⇧⌘Z)"), "arrow.uturn.forward", call(&EditorViewModel::redo),
                      hasDocument && document->canRedo());
    }
    if (!state.showSecondaryEdit) {
        addMenuAction(menu, lookUp("还原为初始原图"), "arrow.counterclockwise",
                      call(&EditorViewModel::revertToOriginal), revertAndCompareEnabled());
        addMenuAction(
            menu, vm_.isComparingOriginal() ? lookUp("退出对比原图") : lookUp("对比原图"), "eye",
            [this] { vm_.setIsComparingOriginal(!vm_.isComparingOriginal()); }, revertAndCompareEnabled());
    }
    // The format submenu stands in for the colour readout, so it is left out while the readout is
    // visible.
    if (state.showColorWidget) return;
    // Separates the submenu from entries above it; if only the readout is hidden there are none,
    // and no separator is added.
    if (!state.showUndoRedo || !state.showSecondaryEdit) menu.addSeparator();
    QMenu* formats = menu.addMenu(lookUp("取色格式 (Tab 复制)"));
    // An action group is exclusive by default, so one format is checked at a time. The submenu
    // owns the group and deletes it along with itself.
    auto* group = new QActionGroup(formats);
    for (const ColorFormat format : allCases<ColorFormat>()) {
        QAction* action =
            formats->addAction(L10n::text(rawValue(format)), &vm_, [this, format] { vm_.setColorFormat(format); });
        action->setCheckable(true);
        action->setChecked(vm_.colorFormat() == format);
        group->addAction(action);
    }
}
