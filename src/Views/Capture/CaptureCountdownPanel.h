#pragma once

#include "State/Capture/CaptureCountdownSurface.h"

#include <QWidget>

class QLabel;

// The timed capture's panel: the seconds left and "Esc" hint, above everything, never focused.
class CaptureCountdownPanel final : public QWidget, public CaptureCountdownSurface {
    Q_OBJECT
public:
    CaptureCountdownPanel(const QRectF& frame, int number);
    void setNumber(int number) override;
    QString numberText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* number_;
    const bool translucent_;
};
