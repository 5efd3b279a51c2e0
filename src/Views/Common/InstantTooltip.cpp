/*
 * A child object filters its widget's events and drives one shared controller, which is told by
 * anchorID_ whose pill to show or hide. attach() looks for such a child first, so repeated calls
 * update one tooltip. hovering_ follows the pointer and tells the setters whether a change has to
 * be shown at once.
 */
#include "Views/Common/InstantTooltip.h"

#include "Views/Common/StudioInstantTooltipController.h"

#include <QEvent>
#include <QWidget>

InstantTooltip* InstantTooltip::attach(QWidget* widget, const QString& title, const std::optional<QString>& shortcut,
                                       StudioTooltipEdge edge) {
    if (InstantTooltip* existing = of(widget)) {
        // Stored before setTitle(), which may show the pill straight away with these values.
        existing->shortcut_ = shortcut;
        existing->edge_ = edge;
        existing->setTitle(title);
        return existing;
    }
    return new InstantTooltip(widget, title, shortcut, edge);
}

InstantTooltip* InstantTooltip::of(const QWidget* widget) {
    // Direct children only, so the tooltip of a nested widget is not taken for this one's.
    return widget ? widget->findChild<InstantTooltip*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

InstantTooltip::InstantTooltip(QWidget* widget, const QString& title, const std::optional<QString>& shortcut,
                               StudioTooltipEdge edge)
    : QObject(widget), widget_(widget), title_(title), shortcut_(shortcut), edge_(edge) {
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

void InstantTooltip::showNow() {
    if (widget_) {
        StudioInstantTooltipController::shared().show(anchorID_, title_, shortcut_, widget_, edge_);
    }
}

void InstantTooltip::setTitle(const QString& title) {
    if (title_ == title) return;
    title_ = title;
    if (hovering_) showNow();
}

void InstantTooltip::setShortcut(const std::optional<QString>& shortcut) {
    shortcut_ = shortcut;
    if (hovering_) showNow();
}

bool InstantTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    switch (event->type()) {
    case QEvent::Enter:
        hovering_ = true;
        showNow();
        break;
    case QEvent::Leave:
        hovering_ = false;
        StudioInstantTooltipController::shared().hide(anchorID_);
        break;
    // A widget that is hidden or moved to another parent may get no Leave, so the pill is taken
    // down here too.
    case QEvent::Hide:
    case QEvent::ParentAboutToChange:
    case QEvent::Destroy:
        hovering_ = false;
        StudioInstantTooltipController::shared().hide(anchorID_);
        break;
    default: break;
    }
    // The filter only watches: false lets the widget handle the event as well.
    return false;
}
