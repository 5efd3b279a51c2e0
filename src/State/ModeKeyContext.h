#pragma once

#include <functional>

// What a mode's keys may ask of the application around the mode.
struct ModeKeyContext {
    // A text field has the keyboard (a field of a panel, the browser's filter, the editor's text).
    bool textFieldFocused = false;
    // The key came to the browser's full-screen window.
    bool inBrowseFullscreen = false;
    // Ends the editing of the focused text field.
    std::function<void()> endTextEditing;
    // Copies the output as closing the window does (when the settings ask for it), with a toast
    // when asked, and hides the main window to the menu bar.
    std::function<void(bool withToast)> copyAndHide;
    // Hides the main window to the menu bar (or minimises it where there is no tray).
    std::function<void()> hideMainWindow;
    // Hands the browser's focused or first selected picture to the editor.
    std::function<void()> sendToEditor;
};
