#pragma once

#include "Models/ShortcutKeyPress.h"

#include <Qt>

#include <optional>

class QKeyEvent;

// Reads a Qt key event as the shortcut tables name keys. Letters and digits are found by their
// physical position (the X keycode through KeyCodeTable), navigation keys by Qt's key, so a Qt key
// is never compared with a stored key code. Ctrl is command, Alt option, Super control.
namespace ShortcutKeyReader {

ShortcutModifiers modifiers(Qt::KeyboardModifiers modifiers);
ShortcutKeyPress read(const QKeyEvent& event);
// For the press or release of a modifier key: the modifiers as they are after it. None for
// other keys.
std::optional<ShortcutModifiers> modifiersAfter(const QKeyEvent& event);

}  // namespace ShortcutKeyReader
