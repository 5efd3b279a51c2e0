/*
 * Turns Qt key events into the key codes, characters and modifier flags that shortcuts are matched
 * by. A key goes through up to three lookups, first the keypad, then the navigation keys, then its
 * physical position, and the first one that answers wins. Presses and releases of modifier keys
 * take a separate path that corrects the flags for the key itself. Nothing is kept between calls.
 */
#include "Platform/Hotkeys/ShortcutKeyReader.h"

#include "Platform/Hotkeys/KeyCodeTable.h"

#include <QKeyEvent>

namespace ShortcutKeyReader {
namespace {

namespace K = ShortcutKeyCodes;

// Asked only for events with the keypad flag. None sends read() on to the navigation table, so
// keypad 1 with NumLock off, which arrives as End, reads as the plain End key.
std::optional<std::uint32_t> keypadKeyCode(int key) {
    switch (key) {
    case Qt::Key_Plus: return K::keypadPlus;
    case Qt::Key_Minus: return K::keypadMinus;
    case Qt::Key_0:
    case Qt::Key_Insert: return K::keypad0;  // keypad 0 with NumLock off
    case Qt::Key_Enter: return K::keypadEnter;
    default: return std::nullopt;
    }
}

std::optional<std::uint32_t> navigationKeyCode(int key) {
    switch (key) {
    case Qt::Key_Return: return K::returnKey;
    case Qt::Key_Enter: return K::keypadEnter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return K::tab;  // Shift+Tab arrives as Backtab
    case Qt::Key_Space: return K::space;
    case Qt::Key_Backspace: return K::deleteKey;
    case Qt::Key_Escape: return K::escape;
    case Qt::Key_Delete: return K::forwardDelete;
    case Qt::Key_Home: return K::home;
    case Qt::Key_End: return K::end;
    case Qt::Key_Left: return K::left;
    case Qt::Key_Right: return K::right;
    case Qt::Key_Down: return K::down;
    case Qt::Key_Up: return K::up;
    default: return std::nullopt;
    }
}

}  // namespace

ShortcutModifiers modifiers(Qt::KeyboardModifiers modifiers) {
    return {.shift = modifiers.testFlag(Qt::ShiftModifier),
            .control = modifiers.testFlag(Qt::MetaModifier),
            .option = modifiers.testFlag(Qt::AltModifier),
            .command = modifiers.testFlag(Qt::ControlModifier)};
}

ShortcutKeyPress read(const QKeyEvent& event) {
    const int key = event.key();
    std::optional<std::uint32_t> keyCode;
    if (event.modifiers().testFlag(Qt::KeypadModifier)) keyCode = keypadKeyCode(key);
    if (!keyCode) keyCode = navigationKeyCode(key);
    // A position the table does not know leaves the code empty; the press is still returned with
    // its characters and flags.
    if (!keyCode) keyCode = KeyCodeTable::keyCodeForXKeycode(event.nativeScanCode());
    QString chars;
    // Qt's key is the unshifted character of the layout; special keys have none.
    if (key > 0 && key < Qt::Key_Escape) {
        // Key_A is 0x41 and gives "a". Key_Escape, 0x01000000, is where Qt's special keys begin,
        // above every Unicode value.
        const char32_t character = char32_t(key);
        chars = QString::fromUcs4(&character, 1).toLower();
    }
    return {
        .keyCode = keyCode, .chars = chars, .flags = modifiers(event.modifiers()), .isRepeat = event.isAutoRepeat()};
}

std::optional<ShortcutModifiers> modifiersAfter(const QKeyEvent& event) {
    // X reports the modifiers as they were before the key, so the key itself is applied here.
    const bool down = event.type() == QEvent::KeyPress;
    // Each case assigns the pressed state instead of toggling the flag, so the result is right
    // even if the event already counted the key.
    ShortcutModifiers flags = modifiers(event.modifiers());
    switch (event.key()) {
    case Qt::Key_Shift: flags.shift = down; break;
    case Qt::Key_Control: flags.command = down; break;
    case Qt::Key_Alt: flags.option = down; break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: flags.control = down; break;
    default: return std::nullopt;
    }
    return flags;
}

}  // namespace ShortcutKeyReader
