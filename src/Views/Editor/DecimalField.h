#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>

// A decimal number field in the user's locale, handed over on Return or focus loss; text that does
// not read as a number is dropped and the shown value comes back.
class DecimalField : public QLineEdit {
    Q_OBJECT
public:
    DecimalField(const QString& placeholder, std::function<void(double)> onCommit, QWidget* parent = nullptr);

    void setValue(double value);
    static QString format(double value, const QLocale& locale);
    static std::optional<double> parse(const QString& text, const QLocale& locale);

private:
    void commit();
    void showValue();

    std::function<void(double)> onCommit_;
    double value_ = 0;
};
