#pragma once

#include "State/FocusedTextField.h"

class QWidget;

// The application's focused widget as a text field: line edits, text edits, spin boxes and
// editable combo boxes.
class FocusedWidgetTextField : public FocusedTextField {
public:
    bool isFocused() const override;
    void perform(StandardEditAction action) override;

    // The editable text widget behind `widget`, or none.
    static QWidget* textTarget(QWidget* widget);
};
