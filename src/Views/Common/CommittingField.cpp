/*
 * Keeps no value of its own: the text comes from one callback and goes to the other.
 */
#include "Views/Common/CommittingField.h"

#include <QEvent>
#include <QLocale>

CommittingField::CommittingField(Accept accept, Shown shown, QWidget* parent)
    : QLineEdit(parent), accept_(std::move(accept)), shown_(std::move(shown)) {
    connect(this, &QLineEdit::editingFinished, this, &CommittingField::commit);
}

void CommittingField::valueChanged() {
    if (!hasFocus() || !isModified()) showValue();
}

void CommittingField::showValue() {
    setText(shown_(locale()));
    setModified(false);
}

void CommittingField::commit() {
    // Cleared before the callback, so a valueChanged() it triggers is not mistaken for one during
    // typing.
    setModified(false);
    accept_(text(), locale());
    // The receiver may have clamped, or kept the old value without telling anyone.
    showValue();
}

void CommittingField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The text is formatted for a locale, so a new one needs it formatted again.
    if (event->type() == QEvent::LocaleChange) showValue();
}
