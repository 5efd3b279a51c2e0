#pragma once

#include <QImage>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>

// The pinned images as the capture workflow reaches them; the views keep the windows.
class PinBoard {
public:
    virtual ~PinBoard() = default;

    // `near` is where the image came from on the screen; without it pins cascade from the centre.
    virtual QUuid pin(const QImage& image, const std::optional<QRectF>& near) = 0;
    virtual void closeAllPins() = 0;
    virtual int pinCount() const = 0;

    // A pin the user closed, with its image (not for closing all).
    std::function<void(const QImage&)> onCloseImage;
    std::function<void(const QImage&)> onOpenInEditor;
    // After every change of the number of pins, with the new number.
    std::function<void(int)> onPinCountChanged;
};
