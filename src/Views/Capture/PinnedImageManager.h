#pragma once

#include "State/Capture/PinBoard.h"

#include <map>
#include <memory>

class Clipboard;
class PinnedImagePanel;

// Owns the pinned images: places each new one, keeps them by identifier, closes one or all.
class PinnedImageManager final : public PinBoard {
public:
    explicit PinnedImageManager(Clipboard& clipboard);
    ~PinnedImageManager() override;

    QUuid pin(const QImage& image, const std::optional<QRectF>& near) override;
    void removePin(QUuid id);
    void closeAllPins() override;
    int pinCount() const override { return int(panels_.size()); }
    PinnedImagePanel* panel(QUuid id) const;

private:
    Clipboard& clipboard_;
    std::map<QUuid, std::unique_ptr<PinnedImagePanel>> panels_;
};
