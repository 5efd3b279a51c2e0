/*
 * Decides from a window's name, kind, level and title whether its key presses reach the shortcuts.
 */
#include "Models/Settings/ShortcutWindow.h"

#include "Models/AppIdentity.h"

namespace ShortcutWindows {

bool isBrowseFullscreen(const ShortcutWindow& window) {
    return window.objectName == QLatin1String(AppIdentity::browseFullscreenWindowID);
}

bool takesShortcuts(const ShortcutWindow& window) {
    // Has to come first, because the level check below would refuse the full-screen browser.
    if (isBrowseFullscreen(window)) return true;
    if (window.isPanel || window.isAboveNormalLevel) return false;
    if (window.title == QStringLiteral("Settings") || window.title == QStringLiteral("设置")) return false;
    return window.objectName != QLatin1String(AppIdentity::settingsWindowID);
}

}  // namespace ShortcutWindows
