#pragma once

#include "Models/Settings/GlobalHotkeyCombo.h"

#include <cstdint>
#include <optional>

class QKeyEvent;

// Stored hot keys name a key by its position on the ANSI layout (the virtual key codes kept in the
// settings file). This table is the one place that turns such a code into the evdev code of the key
// in the same position (X keycode = evdev + 8) and back. Modifier keys follow the modifier mapping
// used everywhere else (⌘ → Ctrl, ⌥ → Alt, ⌃ → Super), not their physical neighbours.
namespace KeyCodeTable {

std::optional<std::uint32_t> evdevCode(std::uint32_t keyCode);
std::optional<std::uint32_t> keyCodeForEvdev(std::uint32_t evdev);

std::optional<std::uint32_t> xKeycode(std::uint32_t keyCode);
std::optional<std::uint32_t> keyCodeForXKeycode(std::uint32_t xKeycode);

// X core modifier bits (ShiftMask, ControlMask, Mod1 = Alt, Mod4 = Super) of a stored mask.
inline constexpr std::uint16_t xShiftMask = 1 << 0;
inline constexpr std::uint16_t xLockMask = 1 << 1;
inline constexpr std::uint16_t xControlMask = 1 << 2;
inline constexpr std::uint16_t xMod1Mask = 1 << 3;
inline constexpr std::uint16_t xMod2Mask = 1 << 4;
inline constexpr std::uint16_t xMod4Mask = 1 << 6;
std::uint16_t xModifierMask(std::uint32_t carbonModifiers);

// The binding a key press in the shortcut recorder stands for (key found by its X keycode).
std::optional<GlobalHotkeyCombo> comboFromKeyEvent(const QKeyEvent& event);

}  // namespace KeyCodeTable
