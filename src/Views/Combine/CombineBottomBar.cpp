#include "Views/Combine/CombineBottomBar.h"

#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Combine/CombineViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioFixedBarContainer.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

QString lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

StudioResponsiveButton* labelled(const char* title, const char* icon, const char* tooltip, const char* hint) {
    auto* button = new StudioResponsiveButton(lookUp(title), QString::fromUtf8(icon));
    InstantTooltip::attach(button, lookUp(tooltip), hint ? std::optional(QString::fromUtf8(hint)) : std::nullopt,
                           StudioTooltipEdge::top);
    return button;
}

}  // namespace

CombineBottomBar::CombineBottomBar(CombineViewModel& vm, Actions actions, QWidget* parent)
    : QWidget(parent),
      vm_(vm),
      actions_(std::move(actions)),
      container_(new StudioFixedBarContainer(barHeight, StudioTheme::Role::topBarBackground, this)),
      add_(labelled("添加图片", "photo.badge.plus", "添加图片", "⌘O")),
      paste_(new StudioBorderedButton),
      orderDivider_(new StudioBarDivider(16, 0)),
      reverse_(labelled("反转排序", "arrow.left.arrow.right", "反转图片排序", nullptr)),
      sort_(labelled("按名称排序", "arrow.up.and.down.text.horizontal", "按文件名排序", nullptr)),
      clear_(labelled("清空", "trash", "清空所有图片", nullptr)),
      send_(labelled("发送到编辑", "square.and.pencil", "发送拼图结果到编辑", nullptr)),
      copy_(labelled("复制", "doc.on.doc", "复制拼图到剪贴板", "⌘C")),
      export_(labelled("导出", "square.and.arrow.up", "导出拼图", "⌘E")),
      overflow_(new StudioOverflowMenuButton(24, lookUp("更多拼图操作"), StudioTooltipEdge::top)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(container_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    paste_->setSymbol(QStringLiteral("doc.on.clipboard"));
    paste_->setAccessibleName(lookUp("粘贴剪贴板图片"));
    InstantTooltip::attach(paste_, lookUp("粘贴剪贴板图片"), QStringLiteral("⌘V"), StudioTooltipEdge::top);
    export_->setProminent(true);

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(8);
    for (QWidget* item : std::initializer_list<QWidget*>{add_, paste_, orderDivider_, reverse_, sort_, clear_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    layout->addSpacing(4);
    for (QWidget* item : std::initializer_list<QWidget*>{send_, copy_, export_, overflow_}) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    container_->setContent(row);

    connect(add_, &QAbstractButton::clicked, &vm_, &CombineViewModel::addImagesDialog);
    connect(paste_, &QAbstractButton::clicked, &vm_, &CombineViewModel::pasteFromClipboard);
    connect(reverse_, &QAbstractButton::clicked, &vm_, &CombineViewModel::reverseOrder);
    connect(sort_, &QAbstractButton::clicked, &vm_, &CombineViewModel::sortByName);
    connect(clear_, &QAbstractButton::clicked, &vm_, &CombineViewModel::clearAll);
    connect(send_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onSendToEditor) actions_.onSendToEditor();
    });
    connect(copy_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onCopyOutput) actions_.onCopyOutput();
    });
    connect(export_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onRequestExport) actions_.onRequestExport();
    });
    connect(overflow_->menu(), &QMenu::aboutToShow, this, &CombineBottomBar::rebuildMenu);
    connect(container_, &StudioFixedBarContainer::measuredWidthChanged, this, [this](double width) {
        availableWidth_ = width;
        refresh();
    });
    connect(&vm_, &CombineViewModel::changed, this, [this](CombineViewModel::Field field) {
        if (field == CombineViewModel::Field::items) refresh();
    });
    refresh();
}

CombineBottomBarOverflowState CombineBottomBar::overflowState() const {
    return ToolbarOverflowLayout::combineBottomBar(availableWidth_, !vm_.items().empty());
}

void CombineBottomBar::refresh() {
    const CombineBottomBarOverflowState state = overflowState();
    const bool compact = state.density == ToolbarDensity::compact;
    for (StudioResponsiveButton* button : {add_, reverse_, sort_, clear_, send_, copy_, export_}) {
        button->setCompact(compact);
    }
    paste_->setVisible(state.showPaste);
    for (QWidget* item : std::initializer_list<QWidget*>{orderDivider_, reverse_, sort_, clear_}) {
        item->setVisible(state.showOrderActions);
    }
    send_->setVisible(state.showSendToEditor);
    overflow_->setVisible(state.hasOverflow);

    const std::size_t count = vm_.items().size();
    reverse_->setEnabled(count >= 2);
    sort_->setEnabled(count >= 2);
    clear_->setEnabled(count >= 1);
    send_->setEnabled(count >= 1);
    copy_->setEnabled(count >= 1);
    export_->setEnabled(count >= 1);
}

void CombineBottomBar::rebuildMenu() {
    QMenu* menu = overflow_->menu();
    menu->clear();
    const CombineBottomBarOverflowState state = overflowState();
    const std::size_t count = vm_.items().size();
    const QColor iconColor = palette().color(QPalette::Text);
    const auto add = [&](const QString& label, const char* icon, std::function<void()> slot, bool enabled) {
        QAction* action = menu->addAction(label, this, std::move(slot));
        action->setIcon(QIcon(SymbolIcons::pixmap(QString::fromUtf8(icon), 16, iconColor, devicePixelRatioF())));
        action->setEnabled(enabled);
        return action;
    };
    if (!state.showPaste)
        add(
            lookUp("粘贴图片 (⌘V)"), "doc.on.clipboard", [this] { vm_.pasteFromClipboard(); }, true);
    if (!state.showOrderActions) {
        add(
            lookUp("反转排序"), "arrow.left.arrow.right", [this] { vm_.reverseOrder(); }, count >= 2);
        add(
            lookUp("按名称排序"), "arrow.up.and.down.text.horizontal", [this] { vm_.sortByName(); }, count >= 2);
        // Destructive: drawn in red.
        QAction* clear = add(
            lookUp("清空"), "trash", [this] { vm_.clearAll(); }, count >= 1);
        clear->setIcon(QIcon(SymbolIcons::pixmap(QStringLiteral("trash"), 16, QColor(Qt::red), devicePixelRatioF())));
    }
    if (!state.showSendToEditor) {
        if (!menu->actions().isEmpty()) menu->addSeparator();
        add(
            lookUp("发送到编辑"), "square.and.pencil",
            [this] {
            if (actions_.onSendToEditor) actions_.onSendToEditor();
            },
            count >= 1);
    }
}
