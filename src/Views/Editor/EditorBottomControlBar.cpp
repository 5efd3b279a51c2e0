#include "Views/Editor/EditorBottomControlBar.h"

#include "Models/EnumTraits.h"
#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/ImageOCRButton.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioFixedBarContainer.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"
#include "Views/Editor/LiveColorStatusWidget.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

constexpr double barHeight = 38;

QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

StudioResponsiveButton* labelled(const char* title, const char* icon, const char* tooltip, const char* hint) {
    auto* button = new StudioResponsiveButton(lookUp(title), QString::fromUtf8(icon));
    InstantTooltip::attach(button, lookUp(tooltip), hint ? std::optional(QString::fromUtf8(hint)) : std::nullopt,
                           StudioTooltipEdge::top);
    return button;
}

StudioBorderedButton* iconButton(const char* icon, const char* tooltip, const char* hint) {
    auto* button = new StudioBorderedButton;
    button->setSymbol(QString::fromUtf8(icon));
    button->setAccessibleName(lookUp(tooltip));
    InstantTooltip::attach(button, lookUp(tooltip), hint ? std::optional(QString::fromUtf8(hint)) : std::nullopt,
                           StudioTooltipEdge::top);
    return button;
}

}  // namespace

EditorBottomControlBar::EditorBottomControlBar(EditorViewModel& vm, Actions actions, QWidget* parent)
    : QWidget(parent),
      vm_(vm),
      actions_(std::move(actions)),
      container_(new StudioFixedBarContainer(barHeight, StudioTheme::Role::topBarBackground, this)),
      open_(labelled("打开", "folder", "打开图片", "⌘O")),
      paste_(iconButton("doc.on.clipboard", "从剪贴板粘贴", "⌘V")),
      undoDivider_(new StudioBarDivider(16, 0)),
      undo_(iconButton("arrow.uturn.backward", "撤销", "⌘Z")),
      redo_(iconButton("arrow.uturn.forward", "重做", "⇧⌘Z")),
      revert_(labelled("还原", "arrow.counterclockwise", "还原为初始原图", nullptr)),
      compare_(iconButton("eye", "对比原图", nullptr)),
      readoutDivider_(new StudioBarDivider(16, 0)),
      readout_(new LiveColorStatusWidget(vm.hoverState(), vm)),
      ocr_(new ImageOCRButton),
      copy_(labelled("复制", "doc.on.doc", "复制结果到剪贴板", "⌘C")),
      save_(labelled("保存", "square.and.arrow.down", "原图保存（直接覆盖原文件）", "⌘S")),
      export_(labelled("导出", "square.and.arrow.up", "导出图片", "⌘E")),
      overflow_(new StudioOverflowMenuButton(24, lookUp("更多编辑操作"), StudioTooltipEdge::top)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(container_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    export_->setProminent(true);

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(6);
    for (QWidget* item : std::initializer_list<QWidget*>{open_, paste_, undoDivider_, undo_, redo_, revert_, compare_,
                                                         readoutDivider_, readout_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    layout->addSpacing(4);
    for (QWidget* item : std::initializer_list<QWidget*>{ocr_, copy_, save_, export_, overflow_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    container_->setContent(row);

    connect(open_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onOpenImage) actions_.onOpenImage();
    });
    connect(paste_, &QAbstractButton::clicked, &vm_, &EditorViewModel::pasteFromClipboard);
    connect(undo_, &QAbstractButton::clicked, &vm_, &EditorViewModel::undo);
    connect(redo_, &QAbstractButton::clicked, &vm_, &EditorViewModel::redo);
    connect(revert_, &QAbstractButton::clicked, &vm_, &EditorViewModel::revertToOriginal);
    connect(compare_, &QAbstractButton::clicked, &vm_,
            [this] { vm_.setIsComparingOriginal(!vm_.isComparingOriginal()); });
    connect(ocr_, &QAbstractButton::clicked, &vm_, &EditorViewModel::performOCR);
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onCopyOutput) actions_.onCopyOutput();
    });
    connect(save_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onSaveOverwrite) actions_.onSaveOverwrite();
    });
    connect(export_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onRequestExport) actions_.onRequestExport();
    });
    connect(overflow_->menu(), &QMenu::aboutToShow, this, &EditorBottomControlBar::rebuildMenu);

    connect(container_, &StudioFixedBarContainer::measuredWidthChanged, this, [this](double width) {
        availableWidth_ = width;
        refresh();
    });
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
    return ToolbarOverflowLayout::editorBottomBar(availableWidth_, vm_.document().has_value());
}

bool EditorBottomControlBar::revertAndCompareEnabled() const { return vm_.document() && vm_.document()->hasChanges(); }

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
    overflow_->setVisible(state.hasOverflow);

    undo_->setEnabled(hasDocument && document->canUndo());
    redo_->setEnabled(hasDocument && document->canRedo());
    revert_->setEnabled(revertAndCompareEnabled());
    compare_->setEnabled(revertAndCompareEnabled());
    const bool comparing = vm_.isComparingOriginal();
    compare_->setTint(comparing ? StudioTheme::accent(this) : QColor());
    compare_->setTextColor(comparing ? StudioTheme::accent(this) : QColor());
    if (InstantTooltip* tooltip = InstantTooltip::of(compare_)) {
        tooltip->setTitle(comparing ? lookUp("退出对比原图") : lookUp("对比原图"));
    }
    ocr_->setState(vm_.selectionPixels().has_value(), vm_.isPerformingOCR(), hasDocument);
    copy_->setEnabled(hasDocument);
    const bool canSave = vm_.canSaveOverwriteOriginal();
    save_->setEnabled(canSave);
    if (InstantTooltip* tooltip = InstantTooltip::of(save_)) {
        tooltip->setTitle(canSave ? lookUp("原图保存（直接覆盖原文件）") : lookUp("当前图片无原文件，请使用导出"));
        tooltip->setShortcut(canSave ? QStringLiteral("⌘S") : QStringLiteral("⌘E"));
    }
    export_->setEnabled(hasDocument);
}

void EditorBottomControlBar::rebuildMenu() {
    QMenu* menu = overflow_->menu();
    menu->clear();
    const EditorBottomBarOverflowState state = overflowState();
    const std::optional<ImageDocument>& document = vm_.document();
    const bool hasDocument = document.has_value();
    const QColor iconColor = palette().color(QPalette::Text);
    const auto add = [&](const QString& label, const char* icon, auto slot, bool enabled) {
        QAction* action = menu->addAction(label, &vm_, slot);
        if (icon)
            action->setIcon(QIcon(SymbolIcons::pixmap(QString::fromUtf8(icon), 16, iconColor, devicePixelRatioF())));
        action->setEnabled(enabled);
    };
    if (!state.showSecondaryEdit) {
        add(vm_.selectionPixels() ? lookUp("OCR 识别选区文字 (⌘T)") : lookUp("OCR 识别图片文字 (⌘T)"), nullptr,
            &EditorViewModel::performOCR, hasDocument && !vm_.isPerformingOCR());
        add(lookUp("从剪贴板粘贴 (⌘V)"), "doc.on.clipboard", &EditorViewModel::pasteFromClipboard, true);
    }
    if (!state.showUndoRedo) {
        add(lookUp("撤销 (⌘Z)"), "arrow.uturn.backward", &EditorViewModel::undo, hasDocument && document->canUndo());
        add(lookUp("重做 (⇧⌘Z)"), "arrow.uturn.forward", &EditorViewModel::redo, hasDocument && document->canRedo());
    }
    if (!state.showSecondaryEdit) {
        add(lookUp("还原为初始原图"), "arrow.counterclockwise", &EditorViewModel::revertToOriginal,
            revertAndCompareEnabled());
        add(
            vm_.isComparingOriginal() ? lookUp("退出对比原图") : lookUp("对比原图"), "eye",
            [this] { vm_.setIsComparingOriginal(!vm_.isComparingOriginal()); }, revertAndCompareEnabled());
    }
    if (state.showColorWidget) return;
    if (!state.showUndoRedo || !state.showSecondaryEdit) menu->addSeparator();
    QMenu* formats = menu->addMenu(lookUp("取色格式 (Tab 复制)"));
    auto* group = new QActionGroup(formats);
    for (const ColorFormat format : allCases<ColorFormat>()) {
        QAction* action =
            formats->addAction(L10n::text(rawValue(format)), &vm_, [this, format] { vm_.setColorFormat(format); });
        action->setCheckable(true);
        action->setChecked(vm_.colorFormat() == format);
        group->addAction(action);
    }
}
