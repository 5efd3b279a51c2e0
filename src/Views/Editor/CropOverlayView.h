#pragma once

#include "Models/Editor/CropOverlayGeometry.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

class EditorViewModel;

// The crop tool's layer over the displayed image: its contents rectangle stands for the whole
// image, and its margins (half a handle's grab square) let the handles on the image's sides show
// and be grabbed whole, so the owner lays the contents rectangle on the image. It shows the
// editor's pending crop rectangle over a dimmed picture and writes every move or resize straight
// back into it; applying the crop is the inspector's business.
class CropOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit CropOverlayView(EditorViewModel& vm, QWidget* parent = nullptr);

    // The crop rectangle in the widget's points.
    QRectF viewRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    using Handle = CropOverlayGeometry::Handle;
    QSizeF imagePixelSize() const;
    // The image's side lengths in points, and a widget point in image points.
    QSizeF imageSize() const { return contentsRect().size(); }
    QPointF toImage(QPointF widgetPoint) const { return widgetPoint - contentsRect().topLeft(); }
    QRectF rectInImage() const;
    void paintHandle(QPainter& painter, Handle handle, const QRectF& r) const;

    EditorViewModel& vm_;
    // The press: on a handle (resize) or in the crop zone (move); absent when the press was let through.
    struct Press {
        QPointF point;
        std::optional<Handle> handle;
        bool dragging = false;
    };
    std::optional<Press> press_;
    // The rectangle when the drag began; every update works from it and the whole translation.
    std::optional<QRectF> dragStartRect_;
};
