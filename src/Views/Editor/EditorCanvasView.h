#pragma once

#include "Engine/Editor/AnnotationCompositor.h"
#include "Models/Editor/AnnotationHandle.h"
#include "Models/Editor/AnnotationItem.h"
#include "State/Editor/EditorViewModel.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <variant>

class QPainter;

// The editor's annotation canvas: it lies exactly over the displayed canvas (backdrop margin
// included), shows the composited base raster and carries a transparent overlay on which the
// annotations and every interaction mark are painted. It turns pointer gestures into editor
// operations; everything lasting goes through the editor state, the canvas keeps only the gesture,
// the draft and the hover marks. Points of this widget have their origin top left.
class EditorCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvasView(EditorViewModel& vm, QWidget* parent = nullptr);
    ~EditorCanvasView() override;

    EditorViewModel* vm() const { return vm_.data(); }
    const AnnotationCompositor::CanvasLayout& canvasLayout() const { return canvasLayout_; }
    void setCanvasLayout(const AnnotationCompositor::CanvasLayout& layout);
    // Mirrors the editor state; the overlay is redrawn when the render version moved.
    void syncFromViewModel(int renderVersion);

    // Conversions for every layer over the canvas.
    QPointF viewToCanvasPixel(QPointF viewPoint) const;
    QPointF viewToBasePixel(QPointF viewPoint) const;
    QPointF basePixelToView(QPointF basePoint) const;
    QRectF baseRectToView(const QRectF& baseRect) const;

    struct HandleHit {
        AnnotationItem item;
        AnnotationHandle handle;
    };
    std::optional<HandleHit> hitHandle(QPointF basePoint) const;
    std::optional<AnnotationItem> hitTopAnnotation(QPointF basePoint) const;

    // The composited raster (image, backdrop, pixel effects) for the exposed part of the widget.
    void paintBaseRaster(QPainter& painter, const QRect& exposed);

    bool hasVisibleOverlayContent() const;
    bool hasActiveHighlighter() const;
    void invalidateOverlay();

    // Transient state the overlay paints.
    const std::optional<AnnotationItem>& draftAnnotation() const { return draftAnnotation_; }
    const std::optional<QRectF>& selectionMarquee() const { return selectionMarquee_; }
    const std::optional<QUuid>& hoveredAnnotationID() const { return hoveredAnnotationID_; }
    const std::optional<QRectF>& hoveredTextTargetRect() const { return hoveredTextTargetRect_; }
    const std::vector<QRectF>& dragMatchedTextRects() const { return dragMatchedTextRects_; }
    const std::optional<std::pair<QPointF, QPointF>>& connectionPreview() const { return connectionPreview_; }
    bool isGestureInProgress() const { return interaction_.has_value(); }
    QWidget* overlay() const { return overlay_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct DragHandle {
        QUuid itemID;
        qint64 handleID = 0;
        AnnotationItem initialItem;
    };
    struct MoveItems {
        QHash<QUuid, AnnotationItem> initialItems;
        QPointF startBasePoint;
    };
    struct Marquee {
        QPointF startBasePoint;
    };
    struct DrawArrow {
        QPointF startBasePoint;
    };
    struct DrawShape {
        QPointF startBasePoint;
    };
    struct DrawCounter {
        QPointF downBasePoint;
    };
    struct DrawFreehand {
        std::vector<QPointF> points;
    };
    struct DrawHighlighter {
        QPointF startBasePoint;
        std::vector<QPointF> points;
    };
    struct DrawBlurErase {
        QPointF startBasePoint;
        std::optional<QRectF> clickedTextRect;
        bool didExceedClickThreshold = false;
    };
    struct DrawMagnifier {
        QPointF centerBasePoint;
    };
    struct DrawSpotlight {
        QPointF startBasePoint;
    };
    struct DrawRuler {
        QPointF startBasePoint;
    };
    using InteractionMode =
        std::variant<DragHandle, MoveItems, Marquee, DrawArrow, DrawShape, DrawCounter, DrawFreehand, DrawHighlighter,
                     DrawBlurErase, DrawMagnifier, DrawSpotlight, DrawRuler>;

    void handlePress(QPointF viewPoint, int clickCount, bool shift);
    void handleDrag(QPointF viewPoint, bool shift);
    void handleRelease(QPointF viewPoint, bool shift);
    void startToolGesture(QPointF point, bool shift);
    void dragBlurErase(DrawBlurErase gesture, QPointF point, bool shift);
    void dragHandle(const DragHandle& gesture, QPointF point, bool shift);
    void moveItems(const MoveItems& gesture, QPointF point);
    void commitGesture(const InteractionMode& gesture, const std::optional<AnnotationItem>& draft,
                       const std::optional<QRectF>& band, bool draggedPixelEffect, bool shift);
    AnnotationItem draftItem(AnnotationKind kind) const;
    void updateHoverReadout(QPointF viewPoint);
    void updateHoverHighlight(std::optional<QPointF> viewPoint);
    void updateCursor(QPointF viewPoint);
    bool isEditedText(const AnnotationItem& item) const;
    // Repaints only the area a moved or reshaped item covered before and covers now.
    void repaintAround(const AnnotationItem& before, const AnnotationItem& after);
    const QPixmap& scaledBase(const QImage& image);
    // The overlay layer's drawing (EditorCanvasViewOverlay.cpp).
    void paintOverlay(QPainter& painter, const QRect& dirty);
    void drawSelectionOverlays(QPainter& painter, const EditorViewModel& vm);

    QPointer<EditorViewModel> vm_;
    AnnotationCompositor::CanvasLayout canvasLayout_;
    QWidget* overlay_;
    int lastSyncedVersion_ = -1;
    qint64 lastBaseImageKey_ = 0;
    bool baseHidden_ = false;
    bool partialRepaintRequested_ = false;
    QPixmap scaledBase_;
    qint64 scaledBaseKey_ = 0;

    std::optional<InteractionMode> interaction_;
    std::optional<AnnotationItem> draftAnnotation_;
    std::optional<QRectF> selectionMarquee_;
    std::optional<QUuid> hoveredAnnotationID_;
    std::optional<QRectF> hoveredTextTargetRect_;
    std::vector<QRectF> dragMatchedTextRects_;
    std::optional<QPointF> lastPointerViewPoint_;
    std::optional<std::pair<QPointF, QPointF>> connectionPreview_;
    std::optional<AnnotationItem> clickedSelectedText_;
    bool didRecordDragUndo_ = false;
    bool draggedPixelEffect_ = false;
};
