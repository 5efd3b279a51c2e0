#pragma once

#include "Models/ShortcutKeyPress.h"
#include "State/ModeKeyContext.h"

class EditorViewModel;

// The editor's keys: the Escape walk, Return on a text annotation, Command-T, the marquee nudge, Tab
// for the hovered colour, Delete, and the tool letters. True when the key is consumed. Reads the live
// state on every press and keeps none of its own.
namespace EditorKeyHandler {

bool handleKeyDown(const ShortcutKeyPress& key, EditorViewModel& editor, const ModeKeyContext& context);

}  // namespace EditorKeyHandler
