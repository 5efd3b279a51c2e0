#pragma once

#include <QImage>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class PinnedImageContentView;

// A captured image kept on screen above other windows: dragged to move, zoomed with the wheel or
// a pinch (25 %…400 % of its first size), made see-through with Alt and the wheel. Esc or Ctrl+W
// closes it, Return or E sends it to the editor, Ctrl+C copies it and 0 resets size and opacity.
class PinnedImagePanel final : public QWidget {
public:
    PinnedImagePanel(QUuid pinID, QImage image, const QRect& frame);

    QUuid pinID() const { return pinID_; }
    const QImage& pinnedImage() const { return image_; }
    double zoomFactor() const { return zoom_; }
    double pinOpacity() const { return opacity_; }
    PinnedImageContentView& contentView() const { return *content_; }

    void adjustZoomByFactor(double factor);
    void adjustOpacity(double deltaY);
    void resetTransform();
    void copy();
    // The application's Close Window command on this pin.
    void closeResult();

    std::function<void(const QImage&)> onEdit;
    std::function<void(QUuid)> onClosePin;
    std::function<void()> onCloseAllPins;
    // Puts the image on the clipboard; true when it got there.
    std::function<bool(const QImage&)> onCopy;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a key does on the pin: none for a key it leaves alone, a null action for one it takes
    // without acting.
    using KeyAction = void (PinnedImagePanel::*)();
    static std::optional<KeyAction> keyAction(const QKeyEvent& event);
    void edit();

    QUuid pinID_;
    QImage image_;
    QSize baseSize_;
    double zoom_ = 1;
    double opacity_ = 1;
    PinnedImageContentView* content_;
};
