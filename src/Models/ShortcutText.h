#pragma once

#include <QString>

// Keyboard hints are written with modifier symbols in the master texts ("⇧⌘Z"); what the user
// sees names the keys ("Ctrl+Shift+Z"). ⌘ → Ctrl, ⌥ → Alt, ⌃ → Super, ⇧ → Shift.
namespace ShortcutText {

// Rewrites every hint in a text: a run of modifier symbols and the key that follows it.
QString forDisplay(const QString& text);

}  // namespace ShortcutText
