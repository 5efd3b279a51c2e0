#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QKeySequence>
#include <QHashFunctions>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

// One global key binding, stored as the virtual key code of the key's position (the ANSI layout
// codes, e.g. 18 for the "1" key) and a modifier mask (command 0x100, shift 0x200, option 0x800,
// control 0x1000). These numbers are what the settings file keeps; Platform/Hotkeys/KeyCodeTable turns
// them into X keycodes and masks.
struct GlobalHotkeyCombo {
    static constexpr std::uint32_t commandMask = 0x100;
    static constexpr std::uint32_t shiftMask = 0x200;
    static constexpr std::uint32_t optionMask = 0x800;
    static constexpr std::uint32_t controlMask = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t carbonModifiers = 0;

    friend bool operator==(const GlobalHotkeyCombo&, const GlobalHotkeyCombo&) = default;

    // Modifier symbols in the order ⌃⌥⇧⌘ followed by the key's label: "⌥⌘P", "⌃⇧F5".
    QString displayString() const;
    // The same with Linux key names, as shown to the user: "Ctrl+Alt+P".
    QString displayText() const;
    // The character a menu item shows for the key; empty when the key has none.
    QString menuKeyEquivalent() const;
    // The held modifiers as Qt modifiers (⌘ → Ctrl, ⌥ → Alt, ⇧ → Shift, ⌃ → Meta).
    Qt::KeyboardModifiers menuModifierMask() const;
    // A menu shortcut for the binding; empty when the key has no menu equivalent.
    QKeySequence keySequence() const;

    // "A", "1", "F5", "↩", "Space" … or "Key(76)" for keys without a label.
    static QString keyLabel(std::uint32_t keyCode);
    static bool isFunctionKey(std::uint32_t keyCode);
    // Qt modifiers to the stored mask; keypad and other flags are dropped.
    static std::uint32_t carbonModifiersFrom(Qt::KeyboardModifiers modifiers);
    // What a key press stands for in the shortcut recorder: none for a modifier key alone, or for a
    // key held with nothing but Shift (function keys are accepted bare).
    static std::optional<GlobalHotkeyCombo> from(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

    // Stored JSON form {"keyCode": 18, "carbonModifiers": 768}; both members required.
    QJsonObject toJson() const;
    static std::optional<GlobalHotkeyCombo> fromJson(const QJsonValue& json);
};

inline size_t qHash(const GlobalHotkeyCombo& combo, size_t seed = 0) {
    return qHashMulti(seed, combo.keyCode, combo.carbonModifiers);
}
