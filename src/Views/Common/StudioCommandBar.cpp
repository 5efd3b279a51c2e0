/*
 * Builds the common frame of a command bar: a fixed-height container holding one row of items, and
 * an overflow button whose menu is refilled on demand. A width change in the container is stored
 * first and then passed to refresh, where a subclass can read it through measuredWidth. Opening
 * the menu runs rebuildMenu, which empties it and calls the subclass's fillOverflowMenu. The
 * static helpers make buttons without a parent; placing them in the row through layOut gives them
 * one.
 */
#include "Views/Common/StudioCommandBar.h"

#include "Models/L10n.h"
#include "Platform/Desktop/SymbolIcons.h"
#include "Views/Common/InstantTooltip.h"
#include "Views/Common/StudioFixedBarContainer.h"
#include "Views/Common/StudioOverflowMenuButton.h"
#include "Views/Common/StudioResponsiveButton.h"
#include "Views/Common/StudioTheme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// A null hint means no key hint, which differs from an empty string.
std::optional<QString> keyHint(const char* hint) {
    return hint ? std::optional(QString::fromUtf8(hint)) : std::nullopt;
}

}  // namespace

StudioCommandBar::StudioCommandBar(const QString& overflowHelp, double overflowHeight, StudioTooltipEdge tooltipEdge,
                                   QWidget* parent)
    : QWidget(parent),
      container_(new StudioFixedBarContainer(barHeight, StudioTheme::Role::topBarBackground, this)),
      overflow_(new StudioOverflowMenuButton(overflowHeight, overflowHelp, tooltipEdge)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(container_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Filling just before the menu shows lets labels and enabled states follow the current state.
    connect(overflow_->menu(), &QMenu::aboutToShow, this, &StudioCommandBar::rebuildMenu);
    connect(container_, &StudioFixedBarContainer::measuredWidthChanged, this, [this](double width) {
        measuredWidth_ = width;
        refresh();
    });
}

// A second call replaces the row, and the old one is deleted later together with the widgets still
// in it.
void StudioCommandBar::layOut(int margin, int spacing, const std::vector<Item>& items) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->setSpacing(spacing);
    for (const Item& item : items) {
        // The order of the tests matters: a widget's stretch is its own, and only an item with
        // neither widget nor positive space becomes a stretch, so gap(0) adds a stretch of factor
        // 0.
        if (item.widget) {
            layout->addWidget(item.widget, item.stretch, Qt::AlignVCenter);
        } else if (item.space > 0) {
            layout->addSpacing(item.space);
        } else {
            layout->addStretch(item.stretch);
        }
    }
    container_->setContent(row);
}

void StudioCommandBar::rebuildMenu() {
    QMenu* menu = overflow_->menu();
    // Without clearing, each opening would append another set of entries.
    menu->clear();
    fillOverflowMenu(*menu);
}

QString StudioCommandBar::lookUp(const char* key) { return L10n::text(QString::fromUtf8(key)); }

StudioResponsiveButton* StudioCommandBar::labelledButton(const char* title, const char* icon, const char* tooltip,
                                                         const char* hint) {
    auto* button = new StudioResponsiveButton(lookUp(title), QString::fromUtf8(icon));
    InstantTooltip::attach(button, lookUp(tooltip), keyHint(hint), StudioTooltipEdge::top);
    return button;
}

StudioBorderedButton* StudioCommandBar::iconButton(const char* icon, const char* tooltip, const char* hint) {
    auto* button = new StudioBorderedButton;
    button->setSymbol(QString::fromUtf8(icon));
    button->setAccessibleName(lookUp(tooltip));
    InstantTooltip::attach(button, lookUp(tooltip), keyHint(hint), StudioTooltipEdge::top);
    return button;
}

void StudioCommandBar::forwardClicks(QAbstractButton* button, std::function<void()> action) {
    connect(button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // An empty function would throw when called, so a click without an action does nothing.
        if (action) action();
    });
}

QAction* StudioCommandBar::addMenuAction(QMenu& menu, const QString& label, const char* icon,
                                         std::function<void()> slot, bool enabled) {
    // Passing the bar as context disconnects the slot when the bar is destroyed.
    QAction* action = menu.addAction(label, this, std::move(slot));
    if (icon) {
        // The pixmap fixes the text colour and pixel ratio of this moment; refilling the menu at
        // each opening picks up later changes.
        action->setIcon(QIcon(
            SymbolIcons::pixmap(QString::fromUtf8(icon), 16, palette().color(QPalette::Text), devicePixelRatioF())));
    }
    action->setEnabled(enabled);
    return action;
}
