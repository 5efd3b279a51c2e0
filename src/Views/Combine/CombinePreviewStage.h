#pragma once

#include "Views/Common/StudioZoomPanCanvas.h"
#include "Views/Common/ToastBannerView.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class CombineViewModel;
class DropHighlightView;
class EmptyDropZoneView;
class StudioCanvasImageView;
class StudioCanvasShadowBackdrop;

// The combine page's stage: the empty state, or the preview on a shadowed checkerboard in the
// zoom-and-pan canvas; over it the drop highlight and the message.
class CombinePreviewStage : public QWidget {
    Q_OBJECT
public:
    explicit CombinePreviewStage(CombineViewModel& vm, QWidget* parent = nullptr);

    void setDropTargeted(bool targeted);
    bool isDropTargeted() const;
    EmptyDropZoneView* emptyZone() const { return emptyZone_; }
    StudioZoomPanCanvas* canvas() const { return canvas_; }
    StudioCanvasImageView* imageView() const { return image_; }
    ToastBannerView* toast() const { return toast_; }
    // The output size in pixels the stage fits: the layout's canvas, or the preview's own side.
    QSizeF canvasSize() const;

    static constexpr double fitPadding = 32;
    static constexpr double edgePadding = 24;
    static constexpr double shadowRadius = 14;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshToast();
    void layoutCard();

    QPointer<CombineViewModel> vm_;
    EmptyDropZoneView* emptyZone_;
    StudioZoomPanCanvas* canvas_;
    StudioCanvasShadowBackdrop* shadow_;
    QWidget* card_;
    QWidget* checkerboard_;
    StudioCanvasImageView* image_;
    DropHighlightView* dropHighlight_;
    QPointer<ToastBannerView> toast_;
    std::optional<StudioZoomPanCanvas::Configuration> configuration_;
    QSize configuredViewport_;
};
