#pragma once

#include "Models/Capture/CaptureOverlayAction.h"

#include <QList>
#include <QWidget>

#include <functional>

class CaptureActionPillButton;

// The dark bar of seven pills beside a locked selection: edit, copy, pin, OCR, save, scrolling
// capture and close. The overlay places it and draws its shadow.
class CaptureFloatingActionBar final : public QWidget {
    Q_OBJECT
public:
    CaptureFloatingActionBar(std::function<void(CaptureOverlayAction)> onAction, std::function<void()> onCancel,
                             QWidget* parent);
    const QList<CaptureActionPillButton*>& buttons() const { return buttons_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QList<CaptureActionPillButton*> buttons_;
};
