#include "Views/Settings/HotkeyEventCapture.h"

#include "Platform/Hotkeys/KeyCodeTable.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

constexpr std::uint32_t escapeKeyCode = 53;

// Pressing a modifier on its way to a combination.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
    }
}

}  // namespace

HotkeyEventCapture::HotkeyEventCapture(QObject* parent) : QObject(parent), beep([] { QApplication::beep(); }) {}

HotkeyEventCapture::~HotkeyEventCapture() { setActive(false); }

void HotkeyEventCapture::setActive(bool active) {
    if (active_ == active || !QCoreApplication::instance()) return;
    active_ = active;
    if (active)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

HotkeyEventCapture::Outcome HotkeyEventCapture::classify(const QKeyEvent& event, GlobalHotkeyCombo* combo) {
    // Escape by its key as well as its position: it must cancel on any layout.
    if (event.key() == Qt::Key_Escape || KeyCodeTable::keyCodeForXKeycode(event.nativeScanCode()) == escapeKeyCode)
        return Outcome::cancel;
    const auto accepted = KeyCodeTable::comboFromKeyEvent(event);
    if (!accepted) return Outcome::rejected;
    if (combo) *combo = *accepted;
    return Outcome::captured;
}

bool HotkeyEventCapture::eventFilter(QObject* watched, QEvent* event) {
    if (!active_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted: the press is delivered as a key event instead of triggering a shortcut.
        event->accept();
        return true;
    case QEvent::KeyRelease: return true;
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        GlobalHotkeyCombo combo;
        switch (classify(key, &combo)) {
        case Outcome::cancel:
            if (onCancel) onCancel();
            break;
        case Outcome::captured:
            if (onCaptured) onCaptured(combo);
            break;
        case Outcome::rejected:
            // A lone modifier is the start of a combination, not a mistake: swallowed without a sound.
            if (!isModifierKey(key.key()) && beep) beep();
            break;
        }
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}
