#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The modifier keys of a shortcut under their master names: command is Ctrl, option is Alt,
// control is Super. Caps Lock, NumLock and the keypad flag never count.
struct ShortcutModifiers {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;

    bool isEmpty() const { return !shift && !control && !option && !command; }
    bool isOnlyCommand() const { return command && !shift && !control && !option; }
    // Control, option or command; Shift alone does not count.
    bool hasNonShift() const { return control || option || command; }

    friend bool operator==(const ShortcutModifiers&, const ShortcutModifiers&) = default;
};

// One key press as the shortcut tables read it: the physical key as a stored key code (the
// ANSI-layout position, see KeyCodeTable), the key's character lower-cased, the modifiers.
struct ShortcutKeyPress {
    std::optional<std::uint32_t> keyCode;
    QString chars;
    ShortcutModifiers flags;
    bool isRepeat = false;

    bool is(std::uint32_t code) const { return keyCode == code; }
    friend bool operator==(const ShortcutKeyPress&, const ShortcutKeyPress&) = default;
};

// The stored key codes the shortcut tables name.
namespace ShortcutKeyCodes {
inline constexpr std::uint32_t a = 0, s = 1, d = 2, h = 4, w = 13, t = 17, l = 37, j = 38, k = 40;
inline constexpr std::uint32_t returnKey = 36, tab = 48, space = 49, deleteKey = 51, escape = 53;
inline constexpr std::uint32_t keypadPlus = 69, keypadEnter = 76, keypadMinus = 78, keypad0 = 82;
inline constexpr std::uint32_t home = 115, forwardDelete = 117, end = 119;
inline constexpr std::uint32_t left = 123, right = 124, down = 125, up = 126;
}  // namespace ShortcutKeyCodes
