/*
 * Keeps the grabbed combinations in a set and refuses those listed in `held`. A test calls press
 * to simulate a key, which reaches the handler only while that exact combination is grabbed and a
 * handler is set. Refused grabs are counted too.
 */
#pragma once

#include "Platform/Hotkeys/HotkeyBackend.h"

#include <set>
#include <utility>

// Grabs recorded in memory; `held` are combinations another program already has.
class FakeHotkeyBackend final : public HotkeyBackend {
public:
    using Key = std::pair<std::uint32_t, std::uint16_t>;
    std::set<Key> grabbed;
    std::set<Key> held;
    int grabCalls = 0;

    bool grab(std::uint32_t keycode, std::uint16_t modifiers) override {
        ++grabCalls;
        if (held.count({keycode, modifiers})) return false;
        grabbed.insert({keycode, modifiers});
        return true;
    }
    void ungrab(std::uint32_t keycode, std::uint16_t modifiers) override { grabbed.erase({keycode, modifiers}); }
    void press(std::uint32_t keycode, std::uint16_t modifiers) {
        if (grabbed.count({keycode, modifiers}) && onPressed) onPressed(keycode, modifiers);
    }
};
