#pragma once

#include <QAbstractButton>

// A plain, self-drawn button: no platform chrome, no focus ring, with its own hover flag.
// Subclasses paint everything in paintEvent.
class StudioButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StudioButton(QWidget* parent = nullptr);
    bool isHovered() const { return hovered_; }

signals:
    void hoverChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    bool hovered_ = false;
};
