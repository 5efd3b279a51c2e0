#pragma once

#include <QImage>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class Clipboard;
class PinnedImagePanel;

// Owns the pinned images: places each new one, keeps them by identifier, closes one or all.
class PinnedImageManager {
public:
    explicit PinnedImageManager(Clipboard& clipboard);
    ~PinnedImageManager();

    // `near` is where the image came from on the screen; without it pins cascade from the centre.
    QUuid pin(const QImage& image, const std::optional<QRectF>& near);
    void removePin(QUuid id);
    void closeAllPins();
    int pinCount() const { return int(panels_.size()); }
    PinnedImagePanel* panel(QUuid id) const;

    // A pin the user closed, with its image (not for closing all).
    std::function<void(const QImage&)> onCloseImage;
    std::function<void(const QImage&)> onOpenInEditor;

private:
    Clipboard& clipboard_;
    std::map<QUuid, std::unique_ptr<PinnedImagePanel>> panels_;
};
