#pragma once

#include <QLineEdit>

#include <functional>

// A text field that hands its text over only when the edit is committed (Return or focus loss),
// then shows the value it stands for again, whatever the receiver did with the text.
class CommittingField : public QLineEdit {
    Q_OBJECT
public:
    using Accept = std::function<void(const QString& text, const QLocale& locale)>;
    using Shown = std::function<QString(const QLocale& locale)>;

    CommittingField(Accept accept, Shown shown, QWidget* parent = nullptr);

    // Shows the value again, unless the user is typing.
    void valueChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void commit();
    void showValue();

    Accept accept_;
    Shown shown_;
};
