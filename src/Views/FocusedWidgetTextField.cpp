#include "Views/FocusedWidgetTextField.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QWidget* FocusedWidgetTextField::textTarget(QWidget* widget) {
    if (!widget) return nullptr;
    // A spin box or an editable combo box takes the focus itself; its text lives in its line edit.
    if (qobject_cast<QAbstractSpinBox*>(widget)) return widget->findChild<QLineEdit*>();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
        return widget;
    }
    return nullptr;
}

bool FocusedWidgetTextField::isFocused() const { return textTarget(QApplication::focusWidget()) != nullptr; }

void FocusedWidgetTextField::perform(StandardEditAction action) {
    QWidget* target = textTarget(QApplication::focusWidget());
    if (!target) return;
    const char* slot = "selectAll";
    switch (action) {
    case StandardEditAction::undo: slot = "undo"; break;
    case StandardEditAction::redo: slot = "redo"; break;
    case StandardEditAction::cut: slot = "cut"; break;
    case StandardEditAction::copy: slot = "copy"; break;
    case StandardEditAction::paste: slot = "paste"; break;
    case StandardEditAction::selectAll: break;
    }
    // Every one of these widgets has the six editing slots.
    QMetaObject::invokeMethod(target, slot);
}
