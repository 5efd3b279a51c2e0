/*
 * Creates a panel for each pinned image, keeps it in a map by identifier and connects its requests
 * to the board's callbacks and the clipboard. Panels never remove themselves: they report, and the
 * manager takes them out of the map, hides them and leaves the deletion to the event loop. Count
 * changes are announced after the map has been updated.
 */
#include "Views/Capture/PinnedImageManager.h"

#include "Engine/ImageIOHelper.h"
#include "Models/Capture/PinPlacement.h"
#include "Views/Capture/PinnedImagePanel.h"
#include "Views/Common/StudioInstantTooltipController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The defaults stand in when Qt reports no screen at all.
struct PinScreen {
    QRectF visibleFrame{0, 0, 1440, 900};
    double scale = 2;
};

// With a rectangle given, the first screen it touches wins, even if it spans several; otherwise
// the one under the pointer. The primary screen is the next choice.
PinScreen screenFor(const std::optional<QRectF>& near) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QPoint pointer = QCursor::pos();
    QScreen* chosen = nullptr;
    for (QScreen* screen : screens) {
        if (near ? QRectF(screen->geometry()).intersects(*near) : screen->geometry().contains(pointer)) {
            chosen = screen;
            break;
        }
    }
    if (!chosen) chosen = QGuiApplication::primaryScreen();
    if (!chosen && !screens.isEmpty()) chosen = screens.first();
    if (!chosen) return {};
    return {QRectF(chosen->availableGeometry()), chosen->devicePixelRatio()};
}

}  // namespace

PinnedImageManager::PinnedImageManager(Clipboard& clipboard) : clipboard_(clipboard) {}

// Defined here because the header only declares the panel type, and deleting panels needs it
// complete.
PinnedImageManager::~PinnedImageManager() = default;

QUuid PinnedImageManager::pin(const QImage& image, const std::optional<QRectF>& near) {
    const QUuid id = QUuid::createUuid();
    const PinScreen screen = screenFor(near);
    // The new panel is not in the map yet, so the first pin passes a count of 0.
    const QRect frame = PinPlacement::newPinFrame(image.size(), screen.scale, screen.visibleFrame, pinCount(), near);
    auto panel = std::make_unique<PinnedImagePanel>(id, image, frame);
    panel->onEdit = [this, id](const QImage& pinned) {
        // The image reference belongs to the panel and outlives this call only because removePin()
        // defers the deletion.
        removePin(id);
        if (onOpenInEditor) onOpenInEditor(pinned);
    };
    panel->onClosePin = [this, image](QUuid pinID) {
        if (onCloseImage) onCloseImage(image);
        removePin(pinID);
    };
    panel->onCloseAllPins = [this] { closeAllPins(); };
    panel->onCopy = [this](const QImage& pinned) { return ImageIOHelper::copyToClipboard(clipboard_, pinned); };
    panel->show();
    panel->raise();
    panel->activateWindow();
    panels_.emplace(id, std::move(panel));
    if (onPinCountChanged) onPinCountChanged(pinCount());
    return id;
}

void PinnedImageManager::removePin(QUuid id) {
    const auto found = panels_.find(id);
    if (found == panels_.end()) return;
    // The panel may be reporting from inside its own key handler: free it once that returned.
    std::unique_ptr<PinnedImagePanel> panel = std::move(found->second);
    panels_.erase(found);
    StudioInstantTooltipController::shared().hideAll();
    panel->hide();
    panel.release()->deleteLater();
    if (onPinCountChanged) onPinCountChanged(pinCount());
}

void PinnedImageManager::closeAllPins() {
    // The map is emptied first, so code run while the panels are hidden already sees no pins.
    auto taken = std::exchange(panels_, {});
    StudioInstantTooltipController::shared().hideAll();
    for (auto& [id, panel] : taken) {
        panel->hide();
        panel.release()->deleteLater();
    }
    if (onPinCountChanged) onPinCountChanged(0);
}

// The pointer is borrowed and null for an unknown identifier; don't keep it beyond the pin's
// removal.
PinnedImagePanel* PinnedImageManager::panel(QUuid id) const {
    const auto found = panels_.find(id);
    return found == panels_.end() ? nullptr : found->second.get();
}
