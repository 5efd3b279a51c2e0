/*
 * Watches the whole application's key events through an event filter and lets the dispatcher
 * decide each press once. Qt may first announce a press with a ShortcutOverride and then send the
 * KeyPress, perhaps to several receivers; the first decision is remembered in `announced_` and
 * repeated for every matching copy. This matters because deciding also carries out the shortcut.
 * The object is also the dispatcher's environment, answering about modal windows, text focus and
 * toasts from the real widgets.
 */
#include "Views/ApplicationKeyMonitor.h"

#include "Platform/Hotkeys/ShortcutKeyReader.h"
#include "Views/Capture/CaptureFloatingToastController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWindow>

ApplicationKeyMonitor::ApplicationKeyMonitor(KorvaneAppState& appState, QWidget* parent)
    : QWidget(parent), dispatcher_(appState, *this) {
    // An invisible, zero-sized widget that takes neither mouse nor focus; it works through the
    // filter installed on the application, which sees events before their receivers do.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    hide();
    qApp->installEventFilter(this);
}

ApplicationKeyMonitor::~ApplicationKeyMonitor() { qApp->removeEventFilter(this); }

bool ApplicationKeyMonitor::AnnouncedPress::matches(const QKeyEvent& event) const {
    // Qt re-sends a key without its scan code (a ShortcutOverride it makes itself, a key a widget
    // forwards to its inner field): that copy is the same press.
    const bool sameKey = event.nativeScanCode() == scanCode || event.nativeScanCode() == 0;
    // The timestamp tells two presses of the same key apart.
    return sameKey && event.key() == key && event.modifiers() == modifiers && event.timestamp() == timestamp;
}

std::optional<ShortcutWindow> ApplicationKeyMonitor::shortcutWindow(const QObject* receiver) {
    Qt::WindowFlags flags;
    ShortcutWindow window;
    if (const auto* widget = qobject_cast<const QWidget*>(receiver)) {
        // Key events often go to a child widget, while title, name and flags are those of its
        // top-level window.
        const QWidget* top = widget->window();
        flags = top->windowFlags();
        window.title = top->windowTitle();
        window.objectName = top->objectName();
    } else if (const auto* native = qobject_cast<const QWindow*>(receiver)) {
        flags = native->flags();
        window.title = native->title();
        window.objectName = native->objectName();
    } else {
        return std::nullopt;
    }
    // The window type is a value within the mask, not a single bit: Qt::Tool contains all the bits
    // of Qt::Popup, so it must be compared whole.
    const auto type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    window.isPanel = type == Qt::Tool;
    window.isAboveNormalLevel = flags.testAnyFlags(Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint) ||
                                type == Qt::Popup || type == Qt::ToolTip;
    return window;
}

bool ApplicationKeyMonitor::decide(QObject* receiver, const QKeyEvent& event) {
    // The menu bar walked from the keyboard (Alt, F10) keeps its arrows and Escape.
    if (qobject_cast<const QMenuBar*>(receiver) || qobject_cast<const QMenuBar*>(QApplication::focusWidget()))
        return false;
    return dispatcher_.handleKeyDown(ShortcutKeyReader::read(event), shortcutWindow(receiver));
}

bool ApplicationKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationStateChange && watched == qApp) {
        // A modifier let go in another program's window never reached us: read the keyboard anew.
        dispatcher_.handleModifiersChanged(ShortcutKeyReader::modifiers(QGuiApplication::queryKeyboardModifiers()));
        return false;
    }
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (const std::optional<ShortcutModifiers> flags = ShortcutKeyReader::modifiersAfter(*key)) {
        // A modifier is reported on its press and release, not on the announcement before the
        // press, and the event always travels on.
        if (type != QEvent::ShortcutOverride) dispatcher_.handleModifiersChanged(*flags);
        return false;
    }
    if (type == QEvent::KeyRelease) {
        // Forgotten on release, so the next press is decided anew.
        announced_.reset();
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // A copy of the announced press skips this block. Deciding again would run the shortcut
        // twice, for instance toggling something on and straight off.
        if (!announced_ || !announced_->matches(*key)) {
            announced_ = AnnouncedPress{key->key(), key->nativeScanCode(), key->modifiers(), key->timestamp(),
                                        decide(watched, *key)};
        }
        if (!announced_->consumed) return false;
        // Accepted: no shortcut or QAction fires; the KeyPress that follows is eaten.
        key->accept();
        return true;
    }
    // The answer isn't cleared here, because the same KeyPress can reach the filter again for
    // another receiver.
    if (announced_ && announced_->matches(*key)) return announced_->consumed;
    // A press that no ShortcutOverride announced.
    return decide(watched, *key);
}

bool ApplicationKeyMonitor::hasModalWindow() const { return QApplication::activeModalWidget() != nullptr; }

void ApplicationKeyMonitor::endKeyWindowTextEditing() {
    // With no active window or no focused widget in it there is no editing to end.
    if (QWidget* window = QApplication::activeWindow()) {
        if (QWidget* focus = window->focusWidget()) focus->clearFocus();
    }
}

void ApplicationKeyMonitor::showFloatingToast(const QString& message, const QString& symbol) {
    CaptureFloatingToastController::shared().show(message, symbol);
}
