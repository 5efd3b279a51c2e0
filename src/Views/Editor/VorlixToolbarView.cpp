/*
 * Fills the strip with one button per annotation tool and splits the tools between strip and
 * overflow menu by the measured width. The constructor makes the buttons once and listens to the
 * view model; refresh() then pushes the current state into them. refresh() and fillOverflowMenu()
 * both cut the tool list at the visibleToolCount that overflowState() computes, so at a given
 * width a tool stands in the strip or in the menu, not in both. Clicks on either go through
 * activate() into the view model, whose change signal leads back to refresh().
 */
#include "Views/Editor/VorlixToolbarView.h"

#include "Models/EnumTraits.h"
#include "Models/L10n.h"
#include "Models/ToolbarOverflowLayout.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioBarDivider.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Editor/VorlixClearButton.h"
#include "Views/Editor/VorlixToolButton.h"

#include <QGraphicsOpacityEffect>
#include <QMenu>

namespace {

QString toolTitle(AnnotationTool tool) { return L10n::text(rawValue(tool)); }

}  // namespace

VorlixToolbarView::VorlixToolbarView(EditorViewModel& vm, QWidget* parent)
    : StudioCommandBar(L10n::text(QStringLiteral("更多标注工具")), 26, StudioTooltipEdge::bottom, parent),
      vm_(vm),
      clearDivider_(new StudioBarDivider(18, 4)),
      clearButton_(new VorlixClearButton) {
    std::vector<Item> items;
    for (const AnnotationTool tool : allCases<AnnotationTool>()) {
        auto* button = new VorlixToolButton(tool);
        InstantTooltip::attach(button, toolTitle(tool), AnnotationTools::shortcutHint(tool), StudioTooltipEdge::bottom);
        connect(button, &QAbstractButton::clicked, this, [this, tool] { activate(tool); });
        // The enum value is the index, so the tools must number exactly 0 to 11: buttons_ has
        // twelve slots, and refresh() dereferences each one. A new tool needs a larger array.
        buttons_[std::size_t(tool)] = button;
        items.emplace_back(button);
    }
    // The spring takes the free space, which keeps the overflow button at the far end.
    items.insert(items.end(), {clearDivider_, clearButton_, Item::spring(), Item::gap(4), overflowButton()});
    layOut(12, 4, items);
    connect(clearButton_, &QAbstractButton::clicked, &vm_, &EditorViewModel::clearAllAnnotations);
    connect(&vm_, &EditorViewModel::changed, this, [this](EditorViewModel::Field field) {
        using F = EditorViewModel::Field;
        // The document decides enabling and the clear button, the current tool the highlight; the
        // other two change the face of the select button.
        if (field == F::document || field == F::currentTool || field == F::imageMarqueeActive ||
            field == F::spaceHandVisible) {
            refresh();
        }
    });
    refresh();
}

QString VorlixToolbarView::icon(const EditorViewModel& vm, AnnotationTool tool) {
    if (tool != AnnotationTool::select) return AnnotationTools::systemImage(tool);
    if (vm.spaceHandVisible()) return QStringLiteral("hand.raised");
    if (vm.imageMarqueeActive()) return QStringLiteral("rectangle.dashed");
    return QStringLiteral("cursorarrow");
}

void VorlixToolbarView::activate(AnnotationTool tool) {
    switch (tool) {
    // Backdrop and select have their own entry points in the view model; the other tools are set
    // as plain annotation tools.
    case AnnotationTool::backdrop: vm_.activateBackdropTool(); break;
    case AnnotationTool::select: vm_.activateSelectionTool(); break;
    default: vm_.setActiveTool(ActiveEditorTool::annotation(tool)); break;
    }
}

// The document is tested first, so without one the answer is false whatever annotations() holds.
bool VorlixToolbarView::hasAnnotations() const { return vm_.document() && !vm_.annotations().empty(); }

VorlixToolbarOverflowState VorlixToolbarView::overflowState() const {
    return ToolbarOverflowLayout::vorlixToolbar(measuredWidth(), hasAnnotations());
}

VorlixToolButton* VorlixToolbarView::toolButton(AnnotationTool tool) const { return buttons_[std::size_t(tool)]; }

std::optional<AnnotationTool> VorlixToolbarView::activeOverflowTool(const VorlixToolbarOverflowState& state) const {
    const std::optional<AnnotationTool> current = vm_.activeTool().annotationTool();
    // The enum order is the order in the bar. With a visibleToolCount of 7, values 0 to 6 are in
    // the strip, and a current tool of value 7 or more is reported as being in the menu.
    if (!current || int(*current) < state.visibleToolCount) return std::nullopt;
    return current;
}

void VorlixToolbarView::refresh() {
    const VorlixToolbarOverflowState state = overflowState();
    const bool compact = state.density == ToolbarDensity::compact;
    const bool hasDocument = vm_.document().has_value();
    const std::optional<AnnotationTool> current = vm_.activeTool().annotationTool();
    const bool backdropEnabled = hasDocument && vm_.backdrop().isEnabled;
    for (VorlixToolButton* button : buttons_) {
        const AnnotationTool tool = button->tool();
        QString label = AnnotationTools::shortLabel(tool);
        // The label looks at the marquee mode only, so during Space-bar panning in that mode the
        // icon is the hand while the label stays.
        if (tool == AnnotationTool::select && vm_.imageMarqueeActive()) label = L10n::text(QStringLiteral("框选"));
        // With no current annotation tool the empty optional equals no tool, and no button is
        // active.
        button->setFace({.icon = icon(vm_, tool),
                         .label = label,
                         .compact = compact,
                         .active = current == tool,
                         .backdropOn = tool == AnnotationTool::backdrop && backdropEnabled});
        button->setEnabled(hasDocument);
        button->setVisible(int(tool) < state.visibleToolCount);
    }
    // The divider shares the button's condition, so it never stands alone.
    const bool clearInline = state.showClearInline && hasAnnotations();
    clearDivider_->setVisible(clearInline);
    clearButton_->setCompact(compact);
    clearButton_->setVisible(clearInline);

    overflowButton()->setVisible(state.hasOverflow);
    const std::optional<AnnotationTool> overflowTool = activeOverflowTool(state);
    // A current tool without a visible button would otherwise leave no trace in the bar.
    overflowButton()->setHighlighted(overflowTool.has_value());
    if (InstantTooltip* tooltip = InstantTooltip::of(overflowButton())) {
        tooltip->setTitle(overflowTool
                              ? L10n::text(QStringLiteral("更多标注工具（当前：%1$@）"), toolTitle(*overflowTool))
                              : L10n::text(QStringLiteral("更多标注工具")));
    }
    // Without a document there are no annotations either: the whole button is off.
    const bool overflowEnabled = hasDocument || hasAnnotations();
    overflowButton()->setEnabled(overflowEnabled);
    if (overflowEnabled) {
        overflowButton()->setGraphicsEffect(nullptr);
    } else if (!overflowButton()->graphicsEffect()) {
        // Made only when none is set, so repeated refreshes keep one effect. The button owns it,
        // and setting null above deletes it.
        auto* fade = new QGraphicsOpacityEffect(overflowButton());
        fade->setOpacity(0.45);
        overflowButton()->setGraphicsEffect(fade);
    }
}

void VorlixToolbarView::fillOverflowMenu(QMenu& menu) {
    const VorlixToolbarOverflowState state = overflowState();
    const bool hasDocument = vm_.document().has_value();
    const std::optional<AnnotationTool> current = vm_.activeTool().annotationTool();
    int toolEntries = 0;
    for (const AnnotationTool tool : allCases<AnnotationTool>()) {
        // The reverse of the visibility test in refresh().
        if (int(tool) < state.visibleToolCount) continue;
        // ASCII parentheses in the menu; the hint is not a key of this menu.
        const QString label = toolTitle(tool) + QStringLiteral(" (") + AnnotationTools::shortcutHint(tool) + ')';
        QAction* action = menu.addAction(label, this, [this, tool] { activate(tool); });
        action->setIcon(
            QIcon(SymbolIcons::pixmap(icon(vm_, tool), 16, palette().color(QPalette::Text), devicePixelRatioF())));
        action->setCheckable(true);
        action->setChecked(current == tool);
        action->setEnabled(hasDocument);
        ++toolEntries;
    }
    // Listed whenever there is something to clear, also while the inline button shows.
    if (hasAnnotations()) {
        // With every tool in the strip the clear entry is the first one and needs no separator.
        if (toolEntries > 0) menu.addSeparator();
        QAction* clear =
            menu.addAction(L10n::text(QStringLiteral("清空标注")), &vm_, &EditorViewModel::clearAllAnnotations);
        clear->setIcon(
            QIcon(SymbolIcons::pixmap(QStringLiteral("trash"), 16, QColor(0xE5, 0x48, 0x4D), devicePixelRatioF())));
    }
}
