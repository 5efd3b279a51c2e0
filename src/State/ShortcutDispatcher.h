#pragma once

#include "Models/AppMode.h"
#include "Models/ShortcutKeyPress.h"
#include "Models/Settings/ShortcutWindow.h"
#include "State/ModeKeyContext.h"

#include <functional>
#include <optional>

class EditorViewModel;
class KorvaneAppState;
class ShortcutEnvironment;

// Decides for every key press of the application whether it is a shortcut of the current mode.
// A shortcut acts on the mode's state object at once and is consumed: no window, widget, menu or
// QAction sees the key. Every other key is passed on untouched; a passed key never acts.
// Main thread only.
class ShortcutDispatcher {
public:
    ShortcutDispatcher(KorvaneAppState& appState, ShortcutEnvironment& environment);

    // `window` is the window the key arrived in; none for a key without a window.
    bool handleKeyDown(const ShortcutKeyPress& key, const std::optional<ShortcutWindow>& window);
    // Any modifier change, in every window and mode; never consumed.
    void handleModifiersChanged(const ShortcutModifiers& flags);

    // The current mode's own keys (Mode::handleKey unless a test sets its own), and leaving the
    // browser's full screen.
    std::function<bool(const ShortcutKeyPress& key, const ModeKeyContext& context)> modeKeyDown;
    std::function<void()> exitBrowseFullscreen;

private:
    std::optional<bool> handleCommandKey(const ShortcutKeyPress& key, bool inBrowseFullscreen);
    void copyOutputAndHide(bool withToast);

    KorvaneAppState& appState_;
    ShortcutEnvironment& environment_;
    EditorViewModel& editor_;
};
