#pragma once

#include <cstdint>
#include <functional>

// System-wide key grabs, by X keycode and X core modifier mask (Shift, Control, Mod1, Mod4).
class HotkeyBackend {
public:
    virtual ~HotkeyBackend() = default;

    // False when the combination cannot be had (another program holds it); nothing stays grabbed then.
    virtual bool grab(std::uint32_t keycode, std::uint16_t modifiers) = 0;
    virtual void ungrab(std::uint32_t keycode, std::uint16_t modifiers) = 0;

    // Called on the main thread for every press of a grabbed combination.
    std::function<void(std::uint32_t keycode, std::uint16_t modifiers)> onPressed;
};
