/*
 * Connects a committed text to a number callback and a stored number to its displayed text, both
 * through the user's locale.
 */
#include "Views/Editor/DecimalField.h"

#include "Views/Common/StudioFonts.h"

#include <QLocale>

#include <cmath>

DecimalField::DecimalField(const QString& placeholder, std::function<void(double)> onCommit, QWidget* parent)
    : CommittingField(
          [onCommit = std::move(onCommit)](const QString& text, const QLocale& locale) {
    if (const std::optional<double> value = parse(text, locale)) onCommit(*value);
          },
          [this](const QLocale& locale) { return format(value_, locale); }, parent) {
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setFont(StudioFonts::system(12));
    setMinimumWidth(40);
    // The base is constructed before value_, so the formatter may read it only from here on.
    valueChanged();
}

QString DecimalField::format(double value, const QLocale& locale) {
    QLocale plain = locale;
    // Without group separators, 1234.5 in a US English locale shows as 1234.5, not 1,234.5.
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> DecimalField::parse(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    // The locale also reads words such as "inf" and "nan", hence the finite check.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

void DecimalField::setValue(double value) {
    value_ = value;
    valueChanged();
}
