/*
 * Shows a single reusable pill window next to whichever control asked last, and takes it down when
 * the user acts. show() records the anchor's id, makes the pill if needed, fills it, sizes it and
 * places it with regard to the anchor's screen. While activeAnchorID_ is set, the filter on the
 * application watches for events that end the hint, and hideAll() clears that id along with the
 * window.
 */
#include "Views/Common/StudioInstantTooltipController.h"

#include "Models/ShortcutText.h"
#include "Platform/X11/CompositingManager.h"
#include "Views/Common/TooltipPillView.h"

#include <QApplication>
#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWidget>

StudioInstantTooltipController& StudioInstantTooltipController::shared() {
    static StudioInstantTooltipController* instance = new StudioInstantTooltipController;  // whole run
    return *instance;
}

StudioInstantTooltipController::StudioInstantTooltipController() {
    // A filter on qApp sees the events of the application's widgets; it is installed only if the
    // application exists when shared() is first called.
    if (qApp) qApp->installEventFilter(this);
}

QWidget* StudioInstantTooltipController::panel() const { return pill_; }

bool StudioInstantTooltipController::isVisible() const {
    return pill_ && pill_->isVisible() && activeAnchorID_.has_value();
}

void StudioInstantTooltipController::ensurePanel() {
    if (pill_) return;
    // A tool-tip window: override-redirect on X11, above normal windows, never takes focus or
    // the mouse, and does not activate the application.
    pill_ = new TooltipPillView;
    pill_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint);
    pill_->setAttribute(Qt::WA_ShowWithoutActivating);
    pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pill_->resize(120, 36);
}

void StudioInstantTooltipController::show(const QUuid& id, const QString& title, const std::optional<QString>& shortcut,
                                          QWidget* anchor, StudioTooltipEdge preferredEdge, bool forceDark) {
    // An early return leaves a tooltip already on show, and its id, untouched.
    if (title.isEmpty() || !anchor || !anchor->window() || !anchor->isVisible()) return;
    activeAnchorID_ = id;
    ensurePanel();
    const std::optional<QString> shownShortcut =
        shortcut ? std::optional<QString>(ShortcutText::forDisplay(*shortcut)) : std::nullopt;
    pill_->configure(title, shownShortcut, forceDark);
    const QSize size = pill_->intrinsicPillSize();
    const QRectF anchorRect(anchor->mapToGlobal(QPointF(0, 0)), QSizeF(anchor->size()));
    QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRectF area = screen ? QRectF(screen->availableGeometry()) : TooltipPlacement::fallbackArea();
    const QPointF origin = TooltipPlacement::windowOrigin(anchorRect, QSizeF(size), preferredEdge, area);
    pill_->setGeometry(QRect(origin.toPoint(), size));
    if (CompositingManager::isRunning()) {
        // A mask from an earlier show may remain, as the compositor is checked anew each time.
        pill_->clearMask();
    } else {
        // No compositor: the transparent margin would be opaque, so the window takes the pill's shape.
        const double m = TooltipPlacement::shadowMargin;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(m, m, size.width() - 2 * m, size.height() - 2 * m), 7, 7);
        pill_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    pill_->show();
    // The pill may already be up for the previous anchor, so it is brought to the front and
    // repainted explicitly.
    pill_->raise();
    pill_->update();
}

void StudioInstantTooltipController::hide(const QUuid& id) {
    // An empty optional equals no id, so this does nothing when no tooltip is active.
    if (activeAnchorID_ == id) hideAll();
}

void StudioInstantTooltipController::hideAll() {
    activeAnchorID_.reset();
    if (pill_) pill_->hide();
}

bool StudioInstantTooltipController::eventFilter(QObject* watched, QEvent* event) {
    if (!activeAnchorID_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate: hideAll(); break;
    case QEvent::WindowDeactivate:
    case QEvent::Move:
    case QEvent::Resize: {
        // Window-level only: a child widget laid out anew is not a window being moved or resized.
        const auto* widget = qobject_cast<QWidget*>(watched);
        // The pill is excluded because show() sets the id before placing it: moving a visible pill
        // to another anchor sends Move for the pill itself, which would hide it at once.
        if (widget && widget->isWindow() && widget != pill_ && widget->isVisible()) hideAll();
        break;
    }
    default: break;
    }
    return false;
}
