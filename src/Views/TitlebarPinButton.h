#pragma once

#include "Views/Common/StudioButton.h"

// Pins the active mode's output as a floating image window. Disabled when there is no output.
class TitlebarPinButton : public StudioButton {
    Q_OBJECT
public:
    explicit TitlebarPinButton(QWidget* parent = nullptr);

    QColor iconColor() const;
    QColor fillColor() const;
    QSize sizeHint() const override { return {30, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
