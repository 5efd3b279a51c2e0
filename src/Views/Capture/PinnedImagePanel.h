#pragma once

#include <QImage>
#include <QPoint>
#include <QUuid>
#include <QWidget>

#include <functional>

// A captured image kept on screen above other windows: dragged to move, zoomed with the wheel
// (25 %…400 % of its first size), Esc or Ctrl+W closes it, Return or E sends it to the editor,
// Ctrl+C copies it and 0 resets the zoom.
class PinnedImagePanel final : public QWidget {
public:
    PinnedImagePanel(QUuid pinID, QImage image, const QRect& frame);

    QUuid pinID() const { return pinID_; }
    const QImage& pinnedImage() const { return image_; }
    double zoomFactor() const { return zoom_; }

    void adjustZoomByFactor(double factor);
    void resetTransform();

    std::function<void(const QImage&)> onEdit;
    std::function<void(QUuid)> onClosePin;
    std::function<void(const QImage&)> onCopy;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QUuid pinID_;
    QImage image_;
    QSize baseSize_;
    double zoom_ = 1;
    QPoint dragStart_;
};
