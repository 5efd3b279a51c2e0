#pragma once

#include "Models/Editor/EditorTool.h"
#include "State/Editor/ChatReview.h"
#include "State/Editor/EditorViewModel.h"
#include "Views/Common/ImageMarqueeOverlayView.h"
#include "Views/Common/StudioZoomPanCanvas.h"
#include "Views/Common/ToastBannerView.h"
#include "Views/Editor/ChatReviewOverlay.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnnotationCanvasOverlayView;
class CheckerboardBackground;
class DropHighlightView;
class EditorGeometryPreview;
class EmptyDropZoneView;
class StudioCanvasShadowBackdrop;

// The editor page's canvas area: the empty drop zone without an image, else the zoom-and-pan
// stage with the shadowed checkerboard card. On the card lies the annotation canvas stack for the
// annotation tools, or the geometry preview with its tool's overlay. Over the stage: the compare
// badge, the drop highlight and the toast.
class EditorCanvasArea : public QWidget {
    Q_OBJECT
public:
    // Builds the overlay of a geometry tool on the card (the crop or straighten overlay), or none.
    using GeometryOverlayFactory = std::function<QWidget*(EditorTool tool, QWidget* card)>;

    explicit EditorCanvasArea(EditorViewModel& vm, QWidget* parent = nullptr);

    AnnotationCanvasOverlayView* canvasStack() const { return stack_; }
    StudioZoomPanCanvas* stage() const { return stage_; }
    QWidget* card() const { return card_; }
    EmptyDropZoneView* emptyZone() const { return emptyZone_; }
    void setGeometryOverlayFactory(GeometryOverlayFactory factory);
    DropHighlightView* dropHighlight() const { return dropHighlight_; }
    bool isDropTargeted() const;
    bool isAnnotationStage() const;
    // The chat review's layer over the canvas while a review is open.
    ChatReviewOverlay* chatReviewOverlay() const { return chatOverlay_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshStage();
    void refreshGeometryOverlay();
    void refreshMarquee();
    void refreshChatOverlay();
    void refreshToast();
    void layoutCard();
    QSizeF baseSize() const;

    QPointer<EditorViewModel> vm_;
    EmptyDropZoneView* emptyZone_;
    StudioZoomPanCanvas* stage_;
    StudioCanvasShadowBackdrop* shadow_;
    QWidget* card_;
    CheckerboardBackground* checkerboard_;
    AnnotationCanvasOverlayView* stack_;
    EditorGeometryPreview* preview_;
    QPointer<QWidget> geometryOverlay_;
    std::optional<EditorTool> geometryOverlayTool_;
    QPointer<ImageMarqueeOverlayView> marquee_;
    QPointer<ChatReviewOverlay> chatOverlay_;
    QPointer<ChatReview> chatOverlayReview_;
    QWidget* badge_;
    DropHighlightView* dropHighlight_;
    QPointer<ToastBannerView> toast_;
    GeometryOverlayFactory geometryOverlayFactory_;
    std::optional<StudioZoomPanCanvas::Configuration> stageConfiguration_;
    QSize stageViewport_;
};
