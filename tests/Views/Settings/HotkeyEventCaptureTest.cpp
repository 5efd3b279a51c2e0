/*
 * Checks which key presses become a hotkey combination, which are refused and which cancel. The
 * first test puts a table of presses through classify() alone; the second switches a capture on
 * and sends events to an unrelated widget, reading the results from its callbacks. Presses start
 * from a stored key code, which is turned into the X keycode the event carries, and a captured
 * combination must hold the stored code again.
 */
#include "Views/Settings/HotkeyEventCapture.h"

#include "Platform/Hotkeys/KeyCodeTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Outcome = HotkeyEventCapture::Outcome;

// A key press as the X server delivers it: the Qt key and the keycode of the key's position.
QKeyEvent press(int qtKey, std::uint32_t storedKeyCode, Qt::KeyboardModifiers modifiers) {
    // X gives no key the keycode 0, so a code without a table entry cannot pass for another key.
    // The keycode goes in as the event's native scan code; the native modifiers stay 0, which
    // leaves the Qt modifiers as the only ones to read.
    const std::uint32_t xKeycode = KeyCodeTable::xKeycode(storedKeyCode).value_or(0);
    return QKeyEvent(QEvent::KeyPress, qtKey, modifiers, xKeycode, 0, 0);
}

constexpr Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

TEST(HotkeyEventCaptureTest, WhichPressesBecomeACombination) {
    struct Case {
        const char* name;
        int qtKey;
        std::uint32_t keyCode;
        Qt::KeyboardModifiers modifiers;
        Outcome outcome;
        GlobalHotkeyCombo combo;
    };
    // The masks add up from Control 0x100, Shift 0x200, Alt 0x800 and Super 0x1000, so Ctrl+Alt is
    // 0x900 and Super+Alt is 0x1800. Function keys are captured alone or with Shift, while Tab and
    // A are refused that way, and Escape cancels even with Control.
    const Case cases[] = {
        {"Ctrl+Alt+7", Qt::Key_7, 26, ctrlAlt, Outcome::captured, {26, 0x900}},
        {"Super+Alt+K", Qt::Key_K, 40, Qt::MetaModifier | Qt::AltModifier, Outcome::captured, {40, 0x1800}},
        {"Ctrl+Shift+1 (the symbol it types does not matter)",
         Qt::Key_Exclam,
         18,
         Qt::ControlModifier | Qt::ShiftModifier,
         Outcome::captured,
         {18, 0x300}},
        {"F5 alone", Qt::Key_F5, 96, Qt::NoModifier, Outcome::captured, {96, 0}},
        {"Shift+F12", Qt::Key_F12, 111, Qt::ShiftModifier, Outcome::captured, {111, 0x200}},
        {"Ctrl+Tab", Qt::Key_Tab, 48, Qt::ControlModifier, Outcome::captured, {48, 0x100}},
        {"Tab alone", Qt::Key_Tab, 48, Qt::NoModifier, Outcome::rejected, {}},
        {"Shift+A", Qt::Key_A, 0, Qt::ShiftModifier, Outcome::rejected, {}},
        {"A alone", Qt::Key_A, 0, Qt::NoModifier, Outcome::rejected, {}},
        {"Control alone", Qt::Key_Control, 55, Qt::ControlModifier, Outcome::rejected, {}},
        {"Shift alone", Qt::Key_Shift, 56, Qt::ShiftModifier, Outcome::rejected, {}},
        {"Escape", Qt::Key_Escape, 53, Qt::NoModifier, Outcome::cancel, {}},
        {"Ctrl+Escape", Qt::Key_Escape, 53, Qt::ControlModifier, Outcome::cancel, {}},
    };
    for (const Case& c : cases) {
        const QKeyEvent event = press(c.qtKey, c.keyCode, c.modifiers);
        GlobalHotkeyCombo combo;
        EXPECT_EQ(HotkeyEventCapture::classify(event, &combo), c.outcome) << c.name;
        // The combination has a meaning only for a captured press; the other cases leave theirs
        // empty and it is not compared.
        if (c.outcome == Outcome::captured) {
            EXPECT_EQ(combo, c.combo) << c.name;
        }
    }
}

// While active, every press of every window is taken: no shortcut fires, a rejected key beeps
// (a lone modifier does not), and nothing is taken once it is off again.
TEST(HotkeyEventCaptureTest, WhileActiveItTakesEveryKeyOfTheApplication) {
    QWidget otherWindow;
    int shortcutFired = 0;
    // Uses the same keys as the captured press below, so a press that slipped past the capture to
    // the shortcut would be counted here.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_7), &otherWindow, [&] { ++shortcutFired; });
    HotkeyEventCapture capture;
    int beeps = 0;
    QList<GlobalHotkeyCombo> captured;
    int cancels = 0;
    capture.beep = [&] { ++beeps; };
    capture.onCaptured = [&](const GlobalHotkeyCombo& combo) { captured << combo; };
    capture.onCancel = [&] { ++cancels; };
    capture.setActive(true);

    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_7, ctrlAlt, KeyCodeTable::xKeycode(26).value_or(0), 0, 0);
    // Events start out accepted. Clearing the flag first makes the check below prove that the
    // capture claimed the event.
    override.ignore();
    QApplication::sendEvent(&otherWindow, &override);
    EXPECT_TRUE(override.isAccepted());  // claimed: Qt delivers a key press instead of the shortcut

    // One press for each result: Control alone is silent, Shift+A beeps, Ctrl+Alt+7 is captured
    // and Escape cancels. Each of the three counts below must therefore be exactly 1.
    const std::tuple<int, std::uint32_t, Qt::KeyboardModifiers> presses[] = {{Qt::Key_Control, 55, Qt::ControlModifier},
                                                                             {Qt::Key_A, 0, Qt::ShiftModifier},
                                                                             {Qt::Key_7, 26, ctrlAlt},
                                                                             {Qt::Key_Escape, 53, Qt::NoModifier}};
    for (const auto& [key, code, modifiers] : presses) {
        QKeyEvent event = press(key, code, modifiers);
        event.ignore();
        EXPECT_TRUE(QApplication::sendEvent(&otherWindow, &event));
    }
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(captured, (QList<GlobalHotkeyCombo>{GlobalHotkeyCombo{26, 0x900}}));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(shortcutFired, 0);

    // The press that follows is the one captured before, so a capture still at work would make the
    // list two long.
    capture.setActive(false);
    QKeyEvent later = press(Qt::Key_7, 26, ctrlAlt);
    QApplication::sendEvent(&otherWindow, &later);
    EXPECT_EQ(captured.size(), 1);
}

}  // namespace
