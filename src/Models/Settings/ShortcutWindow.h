#pragma once

#include <QString>

// The window a key press arrived in, as far as the shortcut gate asks about it.
struct ShortcutWindow {
    // Tool windows: pinned images and our other panels handle their own keys.
    bool isPanel = false;
    // Above the normal level: overlays that bypass the window manager, stay-on-top windows, popups.
    bool isAboveNormalLevel = false;
    QString title{};
    QString objectName{};

    friend bool operator==(const ShortcutWindow&, const ShortcutWindow&) = default;
};

namespace ShortcutWindows {

// The browser's full-screen window is above the normal level and still takes the shortcuts.
bool isBrowseFullscreen(const ShortcutWindow& window);
// Whether the shortcuts see keys of this window: not of panels, windows above the normal level
// (the browser's full-screen window excepted) or the settings window.
bool takesShortcuts(const ShortcutWindow& window);

}  // namespace ShortcutWindows
