#pragma once

#include <QString>

// What the shortcut dispatcher asks of the windows around it; the view layer answers from the
// real windows, tests from a fake.
class ShortcutEnvironment {
public:
    virtual ~ShortcutEnvironment() = default;

    virtual bool hasModalWindow() const = 0;
    // The text field with the keyboard gives the focus up, which ends its editing.
    virtual void endKeyWindowTextEditing() = 0;
    // The passing message near the pointer; `message` is already localised.
    virtual void showFloatingToast(const QString& message, const QString& symbol) = 0;
};
