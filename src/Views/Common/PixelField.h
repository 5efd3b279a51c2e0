#pragma once

#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

class CommittingField;
class QLineEdit;
class StudioLabel;

// A captioned whole-number field. It hands a number over only when the edit is committed (Return or
// focus loss); text that does not read as a whole number is dropped and the shown value comes back.
// It never clamps: the receiver does.
class PixelField : public QWidget {
    Q_OBJECT
public:
    PixelField(const QString& label, std::function<void(int)> onCommit, QWidget* parent = nullptr);

    void setValue(int value);
    void setLabel(const QString& label);
    QString label() const;
    // The field's own title: named to assistive technology, and shown in it while it is empty.
    void setFieldTitle(const QString& title);
    int value() const { return value_; }
    QLineEdit* field() const;

    // The locale's digits without group separators (1920, never 1,920).
    static QString format(int value, const QLocale& locale);
    static std::optional<int> parse(const QString& text, const QLocale& locale);

private:
    std::function<void(int)> onCommit_;
    StudioLabel* caption_;
    CommittingField* field_;
    int value_ = 0;
};
