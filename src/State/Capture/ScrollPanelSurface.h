#pragma once

#include <QRectF>

#include <optional>

// The scrolling capture's floating panel as its session moves it (global logical coordinates, y down).
class ScrollPanelSurface {
public:
    struct Screen {
        QRectF visibleFrame;
        double scale = 1;
    };

    virtual ~ScrollPanelSurface() = default;

    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    // Shown in front without taking the keyboard from the scrolled application.
    virtual void showWithoutActivating() = 0;
    virtual void orderOut() = 0;
    // Takes the keyboard and comes to the front.
    virtual void makeKey() = 0;
    // The screen the panel is on; none when it is on no screen.
    virtual std::optional<Screen> screen() const = 0;
    // From now on the panel stays out of `area` (moved, dragged or grown), where frames read from the
    // screen would show it; none lets it go anywhere.
    virtual void keepOutOf(const std::optional<QRectF>& area) = 0;
};
