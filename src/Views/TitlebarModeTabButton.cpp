/*
 * Ties a tab button to one mode and asks for that mode when clicked. The accessible name and
 * tooltip are stored texts, so a language change has to set them again, while title and symbol are
 * looked up on each call.
 */
#include "Views/TitlebarModeTabButton.h"

#include "Models/L10n.h"
#include "Views/Common/InstantTooltip.h"

#include <QEvent>

TitlebarModeTabButton::TitlebarModeTabButton(AppMode mode, QWidget* parent) : StudioTabButton(parent), mode_(mode) {
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The tab does not select itself here; its owner does so with setSelected().
        if (!isSelected()) emit selectRequested(mode_);
    });
    refreshTexts();
}

void TitlebarModeTabButton::refreshTexts() {
    const QString name = AppModes::displayName(mode_);
    setAccessibleName(name);
    InstantTooltip::attach(this, L10n::text(QStringLiteral("切换到%1$@"), name), AppModes::shortcutHint(mode_),
                           StudioTooltipEdge::bottom);
}

QString TitlebarModeTabButton::title() const { return AppModes::displayName(mode_); }

QString TitlebarModeTabButton::symbol() const { return AppModes::systemImage(mode_); }

void TitlebarModeTabButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refreshTexts();
    StudioTabButton::changeEvent(event);
}
