#pragma once

#include "State/Collage/CollagePreviewRenderer.h"
#include "Engine/Collage/CollagePreviewBitmap.h"
#include "Models/Collage/CollageCanvasHitTesting.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

class CollageViewModel;
class QPainter;

// The interactive collage: a cached preview bitmap (re-rendered only for a new renderVersion),
// the chrome over it, and the pointer handling for junctions, dividers, overlay sizes, panning
// inside cells, swapping and file drops. All geometry is in top-left view points.
class CollageCanvasView : public QWidget {
    Q_OBJECT

public:
    using HoverTarget = CollageCanvasHitTesting::HoverTarget;
    struct VertexDrag {
        int id;
        CollageLayoutGraph initialLayout;
        QPointF start;
    };
    struct EdgeDrag {
        int vA, vB;
        CollageLayoutGraph initialLayout;
        QPointF start;
    };
    struct OverlayRadiusDrag {
        int cellIndex;
        CollageLayoutGraph initialLayout;
    };
    struct PanCellDrag {
        int index;
        QPointF start;
        QPointF initialOffset;
        QSizeF bboxSize;
    };
    using DragMode = std::variant<VertexDrag, EdgeDrag, OverlayRadiusDrag, PanCellDrag>;

    explicit CollageCanvasView(CollageViewModel& vm, QWidget* parent = nullptr);

    // The swap source lives with the workspace; the canvas reads it and ends swap mode.
    std::function<std::optional<int>()> swapSource;
    std::function<void(std::optional<int>)> onSwapSourceChanged;

    void syncFromViewModel();
    // At once while a drag follows the pointer; else on a worker, shown when it is ready.
    void rebuildCollageBitmap(double maxEdge);
    double standardEdge() const;

    double viewScale() const;
    CollageCanvasHitTesting::CanvasMetrics metrics() const;
    const std::optional<HoverTarget>& hoverTarget() const { return hoverTarget_; }
    const std::optional<DragMode>& dragMode() const { return dragMode_; }
    const std::optional<int>& dropTargetCell() const { return dropTargetCell_; }
    const QImage& previewBitmap() const { return preview_.image(); }
    int renderCount() const { return renderCount_; }
    // A preview at rest is being drawn on a worker.
    bool isPreviewRendering() const { return preview_.isRendering(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The decorations over the preview (CollageCanvasViewChrome.cpp).
    void drawChrome(QPainter& painter, bool detachHeld) const;
    void updateCursor();
    void dragTo(QPointF p, Qt::KeyboardModifiers modifiers);
    void updateDropTarget(QPointF p);

    QPointer<CollageViewModel> vm_;
    CollagePreviewRenderer preview_;
    // The preview stretched to the view's pixels, redrawn into the same bitmap when the preview changes.
    QImage stretched_;
    bool stretchedCurrent_ = false;
    int lastContentVersion_ = -1;
    std::optional<int> lastSelectedCell_;
    std::optional<int> lastSwapSource_;
    std::optional<HoverTarget> hoverTarget_;
    std::optional<DragMode> dragMode_;
    bool dragMoved_ = false;
    std::optional<int> dropTargetCell_;
    int renderCount_ = 0;
};
