#pragma once

#include "Models/TooltipPlacement.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

// A self-drawn button of the dark floating panels: hover and press flags for the painting of
// its subclass, an instant dark hint, and an action on a release inside (dragging off first
// cancels). A disabled one still shows hover but never presses or acts.
class FloatingTapButton : public QWidget {
public:
    FloatingTapButton(const QString& tooltipTitle, const std::optional<QString>& shortcutHint,
                      StudioTooltipEdge tooltipEdge, std::function<void()> onTap, QWidget* parent);

    void setEnabledState(bool enabled);
    bool isEnabledState() const { return enabled_; }
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const QString tooltipTitle_;
    const std::optional<QString> shortcutHint_;
    const StudioTooltipEdge tooltipEdge_;
    const std::function<void()> onTap_;
    const QUuid tooltipID_ = QUuid::createUuid();
    bool enabled_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};
