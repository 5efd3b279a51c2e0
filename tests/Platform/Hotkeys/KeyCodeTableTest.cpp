/*
 * Checks the table that links stored key codes to Linux evdev codes and X keycodes, in both
 * directions. An X keycode is the evdev code plus 8, and the tests rely on that offset throughout.
 * Fixed pairs pin down known keys, a scan over the code range checks that the mapping can be
 * reversed, and the last test covers modifier bits and whole Qt key events.
 */
#include "Models/Settings/GlobalHotkeyCombo.h"
#include "Platform/Hotkeys/KeyCodeTable.h"

#include <QKeyEvent>

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

TEST(KeyCodeTableTest, KeysMapToTheSamePhysicalPosition) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, KEY_A},          {1, KEY_S},           {6, KEY_Z},          {12, KEY_Q},         {16, KEY_Y},
        {17, KEY_T},         {35, KEY_P},          {46, KEY_M},         {18, KEY_1},         {22, KEY_6},
        {23, KEY_5},         {29, KEY_0},          {24, KEY_EQUAL},     {27, KEY_MINUS},     {30, KEY_RIGHTBRACE},
        {33, KEY_LEFTBRACE}, {39, KEY_APOSTROPHE}, {41, KEY_SEMICOLON}, {42, KEY_BACKSLASH}, {50, KEY_GRAVE},
        {10, KEY_102ND},     {36, KEY_ENTER},      {48, KEY_TAB},       {49, KEY_SPACE},     {51, KEY_BACKSPACE},
        {53, KEY_ESC},       {117, KEY_DELETE},    {123, KEY_LEFT},     {124, KEY_RIGHT},    {125, KEY_DOWN},
        {126, KEY_UP},       {122, KEY_F1},        {120, KEY_F2},       {99, KEY_F3},        {118, KEY_F4},
        {96, KEY_F5},        {97, KEY_F6},         {98, KEY_F7},        {100, KEY_F8},       {101, KEY_F9},
        {109, KEY_F10},      {103, KEY_F11},       {111, KEY_F12},      {76, KEY_KPENTER},   {82, KEY_KP0},
        {89, KEY_KP7},       {55, KEY_LEFTCTRL},   {58, KEY_LEFTALT},   {59, KEY_LEFTMETA},  {56, KEY_LEFTSHIFT},
    };
    for (const auto& [keyCode, evdev] : cases) {
        // The lookups return optionals, and an empty one compares unequal to a number, so a
        // missing entry fails here without being dereferenced. Code 18, for example, gives KEY_1,
        // which is 2, then X keycode 10, and 10 leads back to 18.
        EXPECT_EQ(KeyCodeTable::evdevCode(keyCode), evdev) << keyCode;
        EXPECT_EQ(KeyCodeTable::xKeycode(keyCode), evdev + 8) << keyCode;
        EXPECT_EQ(KeyCodeTable::keyCodeForXKeycode(evdev + 8), keyCode) << keyCode;
    }
}

TEST(KeyCodeTableTest, EveryLabelledKeyHasAPositionAndRoundTrips) {
    for (std::uint32_t keyCode = 0; keyCode < 128; ++keyCode) {
        const auto evdev = KeyCodeTable::evdevCode(keyCode);
        // A label starting with "Key(" excuses a code from having a position. Any code that does
        // have one must still round trip, so no two codes in this range may share an evdev code.
        if (!GlobalHotkeyCombo::keyLabel(keyCode).startsWith(u"Key(")) {
            EXPECT_TRUE(evdev.has_value()) << keyCode;
        }
        if (evdev) {
            EXPECT_EQ(KeyCodeTable::keyCodeForEvdev(*evdev), keyCode) << keyCode;
        }
    }
    // 3 is below the offset of 8, so no evdev code corresponds to it.
    EXPECT_FALSE(KeyCodeTable::keyCodeForXKeycode(3).has_value());
    EXPECT_FALSE(KeyCodeTable::keyCodeForEvdev(KEY_POWER).has_value());
}

TEST(KeyCodeTableTest, ModifierMasksAndRecordedKeys) {
    EXPECT_EQ(KeyCodeTable::xModifierMask(0x300), KeyCodeTable::xControlMask | KeyCodeTable::xShiftMask);
    EXPECT_EQ(KeyCodeTable::xModifierMask(0x1900),
              KeyCodeTable::xControlMask | KeyCodeTable::xMod1Mask | KeyCodeTable::xMod4Mask);
    // A bit without an X counterpart adds nothing to the mask.
    EXPECT_EQ(KeyCodeTable::xModifierMask(0x4000), 0);

    // The X keycode of the physical "1" key with Ctrl+Shift records as the default area hot key.
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, KEY_1 + 8, 0, 0);
    // Shift turns the Qt key into an exclamation mark, but the combination is taken from the
    // position: keycode 10 is KEY_1 plus 8, which is code 18.
    EXPECT_EQ(KeyCodeTable::comboFromKeyEvent(press), (GlobalHotkeyCombo{18, 0x300}));
    const QKeyEvent unknown(QEvent::KeyPress, Qt::Key_PowerOff, Qt::ControlModifier, KEY_POWER + 8, 0, 0);
    EXPECT_FALSE(KeyCodeTable::comboFromKeyEvent(unknown).has_value());
}
