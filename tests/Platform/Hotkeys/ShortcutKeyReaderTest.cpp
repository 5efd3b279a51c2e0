/*
 * Checks how a Qt key event is read into a layout-independent key code, a character and a set of
 * modifier flags. Letters and digits get their code from the X keycode while the character follows
 * the layout, and navigation keys go by Qt's key. The modifiers are renamed on the way: Control
 * becomes command, Meta becomes control and Alt becomes option. Modifier keys pressed or released
 * on their own are covered separately, since their event carries the state from before the key.
 */
#include "Platform/Hotkeys/ShortcutKeyReader.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace K = ShortcutKeyCodes;

namespace {

// Only the X keycode is filled in among the native fields, and the text is left empty. The
// characters expected below therefore cannot come from the event's text.
QKeyEvent event(int key, Qt::KeyboardModifiers modifiers, quint32 xKeycode, bool repeat = false,
                QEvent::Type type = QEvent::KeyPress) {
    return QKeyEvent(type, key, modifiers, xKeycode, 0, 0, QString(), repeat);
}

}  // namespace

TEST(ShortcutKeyReaderTest, KeysAndCharacters) {
    // An expected chars of {} is a null QString, which Qt treats as equal to an empty one, so
    // either satisfies the comparison.
    struct Case {
        const char* name;
        QKeyEvent event;
        std::optional<std::uint32_t> keyCode;
        QString chars;
        ShortcutModifiers flags;
    };
    // The keycodes are evdev codes plus 8. For Ctrl+=, 21 less 8 is 13, the equals key, whose
    // stored code is 24. The two minus rows share a Qt key and differ in keycode and keypad flag,
    // so they must yield different codes.
    const Case cases[]{
        // Letters by position: X keycode 38 is the key where US keyboards have A.
        {"a", event(Qt::Key_A, Qt::NoModifier, 38), K::a, "a", {}},
        {"Shift+A lower-cased", event(Qt::Key_A, Qt::ShiftModifier, 38), K::a, "a", {.shift = true}},
        // AZERTY: the A position types Q; the nudge sees A, the tool keys see q.
        {"azerty", event(Qt::Key_Q, Qt::NoModifier, 38), K::a, "q", {}},
        {"Ctrl+=", event(Qt::Key_Equal, Qt::ControlModifier, 21), 24u, "=", {.command = true}},
        {"Super+W", event(Qt::Key_W, Qt::MetaModifier, 25), K::w, "w", {.control = true}},
        {"Alt+H", event(Qt::Key_H, Qt::AltModifier, 43), K::h, "h", {.option = true}},
        {"digit", event(Qt::Key_2, Qt::NoModifier, 11), 19u, "2", {}},
        // Navigation by Qt's key: X's keycode 115 is End, which the stored codes call Home.
        {"End", event(Qt::Key_End, Qt::NoModifier, 115), K::end, {}, {}},
        {"Home", event(Qt::Key_Home, Qt::NoModifier, 110), K::home, {}, {}},
        {"Left", event(Qt::Key_Left, Qt::NoModifier, 113), K::left, {}, {}},
        {"Return", event(Qt::Key_Return, Qt::NoModifier, 36), K::returnKey, {}, {}},
        {"Backtab", event(Qt::Key_Backtab, Qt::ShiftModifier, 23), K::tab, {}, {.shift = true}},
        {"Backspace", event(Qt::Key_Backspace, Qt::NoModifier, 22), K::deleteKey, {}, {}},
        {"Delete", event(Qt::Key_Delete, Qt::NoModifier, 119), K::forwardDelete, {}, {}},
        {"Escape", event(Qt::Key_Escape, Qt::NoModifier, 9), K::escape, {}, {}},
        // The keypad flag names the key and is no modifier.
        {"keypad Enter", event(Qt::Key_Enter, Qt::KeypadModifier, 104), K::keypadEnter, {}, {}},
        {"Ctrl+keypad +",
         event(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 86),
         K::keypadPlus,
         "+",
         {.command = true}},
        {"Ctrl+keypad -",
         event(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 82),
         K::keypadMinus,
         "-",
         {.command = true}},
        {"keypad 0 without NumLock",
         event(Qt::Key_Insert, Qt::ControlModifier | Qt::KeypadModifier, 90),
         K::keypad0,
         {},
         {.command = true}},
        {"plain minus is no keypad key", event(Qt::Key_Minus, Qt::ControlModifier, 20), 27u, "-", {.command = true}},
    };
    for (const Case& c : cases) {
        const ShortcutKeyPress press = ShortcutKeyReader::read(c.event);
        EXPECT_EQ(press.keyCode, c.keyCode) << c.name;
        EXPECT_EQ(press.chars, c.chars) << c.name;
        EXPECT_EQ(press.flags, c.flags) << c.name;
        // The helper's repeat argument defaults to false, and the single check after the loop
        // covers true.
        EXPECT_FALSE(press.isRepeat) << c.name;
    }
    EXPECT_TRUE(ShortcutKeyReader::read(event(Qt::Key_V, Qt::NoModifier, 55, true)).isRepeat);
}

TEST(ShortcutKeyReaderTest, ModifierKeysGiveTheStateAfterThem) {
    // X reports the state before the key: pressing Alt arrives without AltModifier.
    EXPECT_EQ(ShortcutKeyReader::modifiersAfter(event(Qt::Key_Alt, Qt::NoModifier, 64)),
              (ShortcutModifiers{.option = true}));
    // On release the event still lists Alt, so the key's own flag has to be removed while Shift is
    // kept.
    EXPECT_EQ(ShortcutKeyReader::modifiersAfter(
                  event(Qt::Key_Alt, Qt::AltModifier | Qt::ShiftModifier, 64, false, QEvent::KeyRelease)),
              (ShortcutModifiers{.shift = true}));
    // On press the key's own flag is added to those already held.
    EXPECT_EQ(ShortcutKeyReader::modifiersAfter(event(Qt::Key_Shift, Qt::AltModifier, 50)),
              (ShortcutModifiers{.shift = true, .option = true}));
    EXPECT_EQ(ShortcutKeyReader::modifiersAfter(event(Qt::Key_Super_L, Qt::NoModifier, 133)),
              (ShortcutModifiers{.control = true}));
    // An ordinary key gives no value at all, even with Alt held, which keeps it apart from a
    // modifier event that leaves no flags set.
    EXPECT_EQ(ShortcutKeyReader::modifiersAfter(event(Qt::Key_A, Qt::AltModifier, 38)), std::nullopt);
}
