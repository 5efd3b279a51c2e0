#pragma once

// The standard editing commands a text field answers itself.
enum class StandardEditAction { undo, redo, cut, copy, paste, selectAll };

// The text field that has the keyboard, as the edit commands see it: the views implement it over
// the focused widget, tests fake it.
class FocusedTextField {
public:
    virtual ~FocusedTextField() = default;

    virtual bool isFocused() const = 0;
    // Sends the command to the focused field; nothing when none has the keyboard.
    virtual void perform(StandardEditAction action) = 0;
};
