/*
 * Translates between stored key codes, evdev codes and X keycodes, and builds hot key combinations
 * from Qt key events. One table of physical positions serves both directions, with evdev as the
 * middle step: registering a hot key goes from stored code to X keycode, and recording one goes
 * back. A key outside the table yields no value, which callers have to handle.
 */
#include "Platform/Hotkeys/KeyCodeTable.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace KeyCodeTable {
namespace {

// X keycodes on evdev systems are the evdev code plus 8: stored code 0 is evdev 30 and so X
// keycode 38.
constexpr std::uint32_t xKeycodeOffset = 8;

// {stored key code, evdev code} by physical position.
constexpr std::pair<std::uint32_t, std::uint32_t> positions[]{
    // Letters
    {0, 30},
    {1, 31},
    {2, 32},
    {3, 33},
    {4, 35},
    {5, 34},
    {6, 44},
    {7, 45},
    {8, 46},
    {9, 47},
    {11, 48},
    {12, 16},
    {13, 17},
    {14, 18},
    {15, 19},
    {16, 21},
    {17, 20},
    {31, 24},
    {32, 22},
    {34, 23},
    {35, 25},
    {37, 38},
    {38, 36},
    {40, 37},
    {45, 49},
    {46, 50},
    // Digit row
    {18, 2},
    {19, 3},
    {20, 4},
    {21, 5},
    {22, 7},
    {23, 6},
    {24, 13},
    {25, 10},
    {26, 8},
    {27, 12},
    {28, 9},
    {29, 11},
    // Punctuation
    {30, 27},
    {33, 26},
    {39, 40},
    {41, 39},
    {42, 43},
    {43, 51},
    {44, 53},
    {47, 52},
    {50, 41},
    {10, 86},  // the extra key beside left Shift on ISO keyboards
    // Editing and navigation
    {36, 28},
    {48, 15},
    {49, 57},
    {51, 14},
    {53, 1},
    {117, 111},
    {114, 110},  // Help ↔ Insert
    {115, 102},
    {119, 107},
    {116, 104},
    {121, 109},
    {123, 105},
    {124, 106},
    {125, 108},
    {126, 103},
    // Function keys
    {122, 59},
    {120, 60},
    {99, 61},
    {118, 62},
    {96, 63},
    {97, 64},
    {98, 65},
    {100, 66},
    {101, 67},
    {109, 68},
    {103, 87},
    {111, 88},
    {105, 183},
    {107, 184},
    {113, 185},
    {106, 186},
    {64, 187},
    {79, 188},
    {80, 189},
    {90, 190},
    // Keypad
    {82, 82},
    {83, 79},
    {84, 80},
    {85, 81},
    {86, 75},
    {87, 76},
    {88, 77},
    {89, 71},
    {91, 72},
    {92, 73},
    {65, 83},
    {67, 55},
    {69, 78},
    {71, 69},
    {75, 98},
    {76, 96},
    {78, 74},
    {81, 117},
    // Modifier keys: ⌘ is Ctrl, ⌥ is Alt, ⌃ is Super
    {55, 29},
    {54, 97},
    {56, 42},
    {60, 54},
    {57, 58},
    {58, 56},
    {61, 100},
    {59, 125},
    {62, 126},
    {63, 464},
    // Media and Japanese keys
    {72, 115},
    {73, 114},
    {74, 113},
    {93, 124},
    {94, 89},
    {95, 95},
    {102, 123},
    {104, 122},
};

}  // namespace

std::optional<std::uint32_t> evdevCode(std::uint32_t keyCode) {
    for (const auto& [stored, evdev] : positions) {
        if (stored == keyCode) return evdev;
    }
    return std::nullopt;
}

// Neither column of the table repeats a value, which makes this the exact inverse of evdevCode. A
// new row has to keep that, since the first match wins in both scans.
std::optional<std::uint32_t> keyCodeForEvdev(std::uint32_t evdev) {
    for (const auto& [stored, code] : positions) {
        if (code == evdev) return stored;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> xKeycode(std::uint32_t keyCode) {
    const auto evdev = evdevCode(keyCode);
    if (!evdev) return std::nullopt;
    return *evdev + xKeycodeOffset;
}

std::optional<std::uint32_t> keyCodeForXKeycode(std::uint32_t xKeycode) {
    // Without this test the unsigned subtraction would wrap around: keycode 7 would become
    // 4294967295.
    if (xKeycode < xKeycodeOffset) return std::nullopt;
    return keyCodeForEvdev(xKeycode - xKeycodeOffset);
}

// Follows the table's modifier layout: command becomes Control and control becomes Mod4, so the
// two must not be matched by name. Bits outside the four masks are dropped.
std::uint16_t xModifierMask(std::uint32_t carbonModifiers) {
    std::uint16_t mask = 0;
    if (carbonModifiers & GlobalHotkeyCombo::commandMask) mask |= xControlMask;
    if (carbonModifiers & GlobalHotkeyCombo::shiftMask) mask |= xShiftMask;
    if (carbonModifiers & GlobalHotkeyCombo::optionMask) mask |= xMod1Mask;
    if (carbonModifiers & GlobalHotkeyCombo::controlMask) mask |= xMod4Mask;
    return mask;
}

std::optional<GlobalHotkeyCombo> comboFromKeyEvent(const QKeyEvent& event) {
    // The scan code names the physical key, not the character it types, so a recorded shortcut
    // does not depend on the keyboard layout. An event without a scan code reports 0 and yields no
    // combination.
    const auto keyCode = keyCodeForXKeycode(event.nativeScanCode());
    if (!keyCode) return std::nullopt;
    return GlobalHotkeyCombo::from(*keyCode, event.modifiers());
}

}  // namespace KeyCodeTable
