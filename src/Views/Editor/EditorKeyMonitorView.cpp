/*
 * Lets a dispatcher take shortcuts before any widget sees them, through an event filter on the
 * whole application. A press usually passes as a ShortcutOverride first; the dispatcher's answer
 * is stored in announced_, and the KeyPress that follows reuses it, so one press runs its shortcut
 * once. Modifier changes take their own path to the dispatcher and are never eaten. The dispatcher
 * is built with this object, which also answers for modal windows, text focus and toasts.
 */
#include "Views/Editor/EditorKeyMonitorView.h"

#include "Platform/ShortcutKeyReader.h"
#include "Views/Capture/CaptureFloatingToastController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

// The widget stays hidden, sizeless and without focus: it only carries the filter. Being installed
// on qApp, the filter sees key events for native windows as well as for widgets.
EditorKeyMonitorView::EditorKeyMonitorView(KorvaneAppState& appState, QWidget* parent)
    : QWidget(parent), dispatcher_(appState, *this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    hide();
    qApp->installEventFilter(this);
}

EditorKeyMonitorView::~EditorKeyMonitorView() {
    qApp->removeEventFilter(this);
}

// The timestamp keeps two presses of the same key apart, so a second tap is decided anew.
bool EditorKeyMonitorView::AnnouncedPress::matches(const QKeyEvent& event) const {
    // Qt re-sends a key without its scan code (a ShortcutOverride it makes itself, a key a widget
    // forwards to its inner field): that copy is the same press.
    const bool sameKey = event.nativeScanCode() == scanCode || event.nativeScanCode() == 0;
    return sameKey && event.key() == key && event.modifiers() == modifiers && event.timestamp() == timestamp;
}

// A widget answers through its top-level window, a QWindow for itself, and any other receiver
// gives no window. Both branches must classify alike, since one key can pass the filter at the
// native window and again at a widget.
std::optional<ShortcutWindow> EditorKeyMonitorView::shortcutWindow(const QObject* receiver) {
    const QWidget* widget = qobject_cast<const QWidget*>(receiver);
    const QWidget* window = widget ? widget->window() : nullptr;
    if (!window) {
        const QWindow* native = qobject_cast<const QWindow*>(receiver);
        if (!native) return std::nullopt;
        const Qt::WindowFlags flags = native->flags();
        return ShortcutWindow{.isPanel = native->type() == Qt::Tool,
                              .isAboveNormalLevel = flags.testAnyFlags(Qt::WindowStaysOnTopHint |
                                                                       Qt::X11BypassWindowManagerHint) ||
                                                    native->type() == Qt::Popup || native->type() == Qt::ToolTip,
                              .title = native->title(),
                              .objectName = native->objectName()};
    }
    const Qt::WindowType type = window->windowType();
    return ShortcutWindow{
        .isPanel = type == Qt::Tool,
        .isAboveNormalLevel = window->windowFlags().testAnyFlags(Qt::WindowStaysOnTopHint |
                                                                 Qt::X11BypassWindowManagerHint) ||
                              type == Qt::Popup || type == Qt::ToolTip,
        .title = window->windowTitle(),
        .objectName = window->objectName()};
}

bool EditorKeyMonitorView::decide(QObject* receiver, const QKeyEvent& event) {
    return dispatcher_.handleKeyDown(ShortcutKeyReader::read(event), shortcutWindow(receiver));
}

bool EditorKeyMonitorView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (const std::optional<ShortcutModifiers> flags = ShortcutKeyReader::modifiersAfter(*key)) {
        // The override of a modifier key is skipped, because its KeyPress brings the same change
        // and would report it twice.
        if (type != QEvent::ShortcutOverride) dispatcher_.handleModifiersChanged(*flags);
        return false;
    }
    if (type == QEvent::KeyRelease) {
        announced_.reset();
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // One override can pass several times, for the window and then for widgets. Only the first
        // sighting asks the dispatcher; later ones reuse the answer.
        if (!announced_ || !announced_->matches(*key)) {
            announced_ = AnnouncedPress{key->key(), key->nativeScanCode(), key->modifiers(), key->timestamp(),
                                        decide(watched, *key)};
        }
        if (!announced_->consumed) return false;
        // Accepted: no shortcut or QAction fires; the KeyPress that follows is eaten.
        key->accept();
        return true;
    }
    // With consumed true the KeyPress is eaten here without a second dispatch; with false it goes
    // on to the focused widget.
    if (announced_ && announced_->matches(*key)) return announced_->consumed;
    // A press that no ShortcutOverride announced.
    return decide(watched, *key);
}

bool EditorKeyMonitorView::hasModalWindow() const {
    return QApplication::activeModalWidget() != nullptr;
}

void EditorKeyMonitorView::endKeyWindowTextEditing() {
    // Without an active window or a focused widget there is nothing to end.
    if (QWidget* window = QApplication::activeWindow()) {
        if (QWidget* focus = window->focusWidget()) focus->clearFocus();
    }
}

void EditorKeyMonitorView::showFloatingToast(const QString& message, const QString& symbol) {
    CaptureFloatingToastController::shared().show(message, symbol);
}
