#pragma once

#include <QAbstractButton>

// A plain, self-drawn button: no platform chrome, with its own hover flag. Subclasses paint
// everything in paintEvent. Tab reaches it, a focus ring is drawn over it while it has keyboard
// focus, and Space or Return press it.
class StudioButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StudioButton(QWidget* parent = nullptr);
    bool isHovered() const { return hovered_; }
    bool showsFocusRing() const { return hasFocus() && keyboardFocus_; }

signals:
    void hoverChanged(bool hovered);

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHovered(bool hovered);
    bool hovered_ = false;
    bool keyboardFocus_ = false;
};
