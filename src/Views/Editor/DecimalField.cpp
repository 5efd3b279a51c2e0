#include "Views/Editor/DecimalField.h"

#include "Views/Common/StudioFonts.h"

#include <cmath>

DecimalField::DecimalField(const QString& placeholder, std::function<void(double)> onCommit, QWidget* parent)
    : QLineEdit(parent), onCommit_(std::move(onCommit)) {
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFont(StudioFonts::system(12));
    setMinimumWidth(40);
    connect(this, &QLineEdit::editingFinished, this, &DecimalField::commit);
}

QString DecimalField::format(double value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> DecimalField::parse(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

void DecimalField::setValue(double value) {
    value_ = value;
    if (!hasFocus() || !isModified()) showValue();
}

void DecimalField::showValue() {
    setText(format(value_, locale()));
    setModified(false);
}

void DecimalField::commit() {
    const std::optional<double> parsed = parse(text(), locale());
    setModified(false);
    if (parsed) onCommit_(*parsed);
    showValue();
}
