#pragma once

#include "Models/ShortcutKeyPress.h"

#include <functional>

class BrowseViewModel;

// The browser's keys for the grid, the viewer and full screen: the Escape walk, the Command
// keys, the selection nudge, and the plain keys by key code, then by character. True when the
// key is consumed. Reads the live state on every press and keeps none of its own.
namespace BrowseKeyHandler {

struct Context {
    BrowseViewModel& vm;
    // A text field (the filter) is being edited.
    bool textFieldFocused = false;
    // Ends the editing of the focused text field.
    std::function<void()> endTextEditing;
    // Hands the focused or first selected picture to the editor.
    std::function<void()> sendToEditor;
    // Hides the main window to the menu bar (or minimises it where there is no tray).
    std::function<void()> hideMainWindow;
};

bool handleKeyDown(const ShortcutKeyPress& key, const Context& context);

}  // namespace BrowseKeyHandler
