/*
 * Declares the collage page, which joins a zoomable stage to a bottom bar over one shared view
 * model. The owner passes in the output callbacks and can read or set the swap source; layout and
 * refreshing happen inside, driven by view model changes and resize events.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class CollageBottomBar;
class CollageCanvasView;
class CollageViewModel;
class DropHighlightView;
class StudioCanvasShadowBackdrop;
class StudioFixedBarContainer;
class StudioZoomPanCanvas;
class ToastBannerView;
class CheckerboardBackground;

// The collage page: the stage (canvas in a zoomable viewport, swap banner, drop highlight, toast),
// a divider and the bottom bar. It keeps only the swap source; everything else
// lives in the view model.
class CollageWorkspaceView : public QWidget {
    Q_OBJECT

public:
    // Handed on to the bottom bar during construction; the page itself doesn't keep them.
    struct Actions {
        std::function<void()> onCopyOutput;
        std::function<void()> onRequestExport;
        std::function<void()> onSendToEditor;
    };
    CollageWorkspaceView(CollageViewModel& vm, Actions actions, QWidget* parent = nullptr);
    ~CollageWorkspaceView() override;

    const std::optional<int>& swapSourceCell() const { return swapSourceCell_; }
    // Passing nullopt ends swap mode and hides the banner.
    void setSwapSourceCell(std::optional<int> cell);
    CollageCanvasView* canvas() const { return canvas_; }
    CollageBottomBar* bottomBar() const { return bar_; }
    bool isDropTargeted() const;

    // The padding given to both the fitted size and the fitted scale, which must use the same
    // value to agree.
    static constexpr double fitPadding = 36;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshStage();
    void refreshToast();
    void layoutOverlays();

    QPointer<CollageViewModel> vm_;
    QWidget* stageArea_;
    StudioZoomPanCanvas* stage_;
    StudioCanvasShadowBackdrop* shadow_;
    QWidget* card_;
    CheckerboardBackground* checkerboard_;
    CollageCanvasView* canvas_;
    QWidget* banner_;
    DropHighlightView* dropHighlight_;
    // A QPointer, so it becomes null by itself when the toast is destroyed; layoutOverlays()
    // checks it before raising.
    QPointer<ToastBannerView> toast_;
    StudioFixedBarContainer* barContainer_;
    CollageBottomBar* bar_;
    std::optional<int> swapSourceCell_;
    // Compared on each template notification to tell a real change of template from a repeated
    // one.
    QString lastTemplateID_;
};
