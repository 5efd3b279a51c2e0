#include "Views/Collage/CollageBottomBar.h"

#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "State/Collage/CollageViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioFixedBarContainer.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Common/StudioLabel.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"
#include "Platform/Desktop/SymbolIcons.h"

#include <QHBoxLayout>
#include <QIcon>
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

QIcon menuIcon(const QWidget* widget, const QString& symbol) {
    return QIcon(SymbolIcons::pixmap(symbol, 16, StudioTheme::primaryText(widget), widget->devicePixelRatioF()));
}

}  // namespace

CollageBottomBar::CollageBottomBar(CollageViewModel& vm, Actions actions, QWidget* parent)
    : QWidget(parent),
      vm_(&vm),
      actions_(std::move(actions)),
      container_(new StudioFixedBarContainer(barHeight, StudioTheme::Role::topBarBackground, this)),
      add_(labelled("添加图片", "photo.badge.plus", "添加图片", "⌘O")),
      paste_(new StudioBorderedButton),
      swapDivider_(new StudioBarDivider(16, 0)),
      swap_(labelled("交换格子", "arrow.left.arrow.right", "与另一格子交换图片", nullptr)),
      clear_(labelled("清空", "trash", "清空所有格子图片", nullptr)),
      hint_(new StudioLabel(lookUp("拖动间隔线/交点调比例（按 Option 单段微调）· 拖格子内平移 · Space 拖动画布"),
                            StudioTheme::Role::subtleText, StudioFonts::system(11))),
      hintDivider_(new StudioBarDivider(16, 0)),
      send_(labelled("发送到编辑", "square.and.pencil", "发送拼贴结果到编辑", nullptr)),
      copy_(labelled("复制", "doc.on.doc", "复制拼贴到剪贴板", "⌘C")),
      export_(labelled("导出", "square.and.arrow.up", "导出拼贴", "⌘E")),
      overflow_(new StudioOverflowMenuButton(24, lookUp("更多拼贴操作"), StudioTooltipEdge::top)) {
    paste_->setSymbol(QStringLiteral("doc.on.clipboard"));
    paste_->setAccessibleName(lookUp("粘贴到选中格子"));
    InstantTooltip::attach(paste_, lookUp("粘贴到选中格子"), QStringLiteral("⌘V"), StudioTooltipEdge::top);
    export_->setProminent(true);
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hint_->setMinimumWidth(0);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(container_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(8);
    for (QWidget* item : std::initializer_list<QWidget*>{add_, paste_, swapDivider_, swap_, clear_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addSpacing(4);
    layout->addWidget(hint_, 1, Qt::AlignVCenter);
    for (QWidget* item : std::initializer_list<QWidget*>{hintDivider_, send_, copy_, export_, overflow_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    container_->setContent(row);

    connect(add_, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->addImagesDialog();
    });
    connect(paste_, &QAbstractButton::clicked, this, [this] {
        if (vm_) vm_->pasteIntoSelectedCell();
    });
    connect(swap_, &QAbstractButton::clicked, this, &CollageBottomBar::toggleSwap);
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        if (actions_.setSwapSource) actions_.setSwapSource(std::nullopt);
        if (vm_) vm_->clearAllCells();
    });
    connect(send_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onSendToEditor) actions_.onSendToEditor();
    });
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onCopyOutput) actions_.onCopyOutput();
    });
    connect(export_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onRequestExport) actions_.onRequestExport();
    });
    connect(overflow_->menu(), &QMenu::aboutToShow, this, &CollageBottomBar::rebuildMenu);
    connect(container_, &StudioFixedBarContainer::measuredWidthChanged, this, [this](double width) {
        measuredWidth_ = width;
        refresh();
    });
    connect(&vm, &CollageViewModel::changed, this, [this](CollageViewModel::Field field) {
        if (field == CollageViewModel::Field::cells || field == CollageViewModel::Field::selectedCellIndex) refresh();
    });
    refresh();
}

std::optional<int> CollageBottomBar::selectedFilledCell() const {
    if (!vm_ || !vm_->selectedCellIndex() || !vm_->cells().contains(*vm_->selectedCellIndex())) return std::nullopt;
    return vm_->selectedCellIndex();
}

CollageBottomBarOverflowState CollageBottomBar::overflowState() const {
    return ToolbarOverflowLayout::collageBottomBar(measuredWidth_, selectedFilledCell().has_value());
}

void CollageBottomBar::toggleSwap() {
    const std::optional<int> selected = selectedFilledCell();
    if (!selected || !actions_.swapSource || !actions_.setSwapSource) return;
    actions_.setSwapSource(actions_.swapSource() == selected ? std::nullopt : selected);
    refresh();
}

void CollageBottomBar::refresh() {
    if (!vm_) return;
    const CollageBottomBarOverflowState state = overflowState();
    const bool compact = state.density == ToolbarDensity::compact;
    const bool hasImages = !vm_->cells().isEmpty();
    const std::optional<int> selected = selectedFilledCell();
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
    clear_->setEnabled(hasImages);
    hint_->setVisible(state.showHintText);
    hintDivider_->setVisible(state.showHintText);
    send_->setVisible(state.showSendToEditor);
    for (QWidget* output : std::initializer_list<QWidget*>{send_, copy_, export_}) output->setEnabled(hasImages);
    overflow_->setVisible(state.hasOverflow);
}

void CollageBottomBar::rebuildMenu() {
    QMenu* menu = overflow_->menu();
    menu->clear();
    if (!vm_) return;
    const CollageBottomBarOverflowState state = overflowState();
    const bool hasImages = !vm_->cells().isEmpty();
    const std::optional<int> selected = selectedFilledCell();
    if (!state.showSecondaryActions) {
        menu->addAction(menuIcon(this, QStringLiteral("doc.on.clipboard")), lookUp("粘贴到格子 (⌘V)"), this, [this] {
            if (vm_) vm_->pasteIntoSelectedCell();
        });
        if (selected) {
            const bool swapSelected = actions_.swapSource && actions_.swapSource() == selected;
            menu->addAction(menuIcon(this, QStringLiteral("arrow.left.arrow.right")),
                            swapSelected ? lookUp("取消交换格子") : lookUp("交换当前格子"), this,
                            &CollageBottomBar::toggleSwap);
        }
        QAction* clear = menu->addAction(menuIcon(this, QStringLiteral("trash")), lookUp("清空"), this, [this] {
            if (actions_.setSwapSource) actions_.setSwapSource(std::nullopt);
            if (vm_) vm_->clearAllCells();
        });
        clear->setEnabled(hasImages);
    }
    if (!state.showSendToEditor) {
        if (!state.showSecondaryActions) menu->addSeparator();
        QAction* send =
            menu->addAction(menuIcon(this, QStringLiteral("square.and.pencil")), lookUp("发送到编辑"), this, [this] {
                if (actions_.onSendToEditor) actions_.onSendToEditor();
            });
        send->setEnabled(hasImages);
    }
}
