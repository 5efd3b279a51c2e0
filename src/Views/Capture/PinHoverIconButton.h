#pragma once

#include "Views/Capture/FloatingTapButton.h"

// A round icon button on dark floating panels: a white symbol and a soft highlight on hover and
// press, its hint above it.
class PinHoverIconButton final : public FloatingTapButton {
public:
    PinHoverIconButton(const QString& symbol, const QString& tooltipTitle, const QString& shortcutHint,
                       std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QString symbol_;
};
