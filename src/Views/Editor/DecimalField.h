#pragma once

#include "Views/Common/CommittingField.h"

#include <functional>
#include <optional>

// A decimal number field in the user's locale; text that does not read as a number is dropped.
class DecimalField : public CommittingField {
    Q_OBJECT
public:
    DecimalField(const QString& placeholder, std::function<void(double)> onCommit, QWidget* parent = nullptr);

    void setValue(double value);
    static QString format(double value, const QLocale& locale);
    static std::optional<double> parse(const QString& text, const QLocale& locale);

private:
    double value_ = 0;
};
