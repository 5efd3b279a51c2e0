#pragma once

#include "Models/CanvasPanModel.h"
#include "Platform/Desktop/TimerSource.h"
#include "Views/Common/StudioCanvasGestureOverlay.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

// The viewport of every zoomable page. The page decides the zoom and hands in the size at which
// the content is shown; the canvas centres the content, clips it, owns the pan and shows two
// thin scroll indicators while the user pans. Zoom gestures go back to the page unchanged.
class StudioZoomPanCanvas : public QWidget {
    Q_OBJECT
public:
    explicit StudioZoomPanCanvas(QWidget* parent = nullptr, TimerSource& timers = TimerSource::system());

    struct Configuration {
        QSizeF displaySize;
        bool isFitToWindow = true;
        bool isEnabled = true;
        bool allowDirectLeftDragPan = false;
        bool allowSpacebarPan = false;
        bool isTextInputActive = false;
        double edgePadding = 20;
        quint64 resetToken = 0;
    };
    void configure(const Configuration& configuration);

    // The content view: laid out at the display size, centred, moved by the pan.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    std::function<void(bool)> onHandChanged;
    std::function<void(double factor, bool optionHeld)> onPinchZoom;
    std::function<void(int direction)> onFitWheelFlip;

    QPointF panOffset() const { return model_.panOffset; }
    QPointF effectivePanOffset() const { return model_.effectiveOffset(geometry()); }
    bool canPan() const { return CanvasPanModel::canPan(geometry()); }
    bool indicatorsVisible() const { return indicatorsShown_; }
    // Applies a pan as the gesture overlay does (pans by points, x right, y down).
    void applyPanDelta(double dx, double dy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CanvasPanModel::Geometry geometry() const;
    void placeContent();
    void bumpPanIndicators();
    void setIndicatorsShown(bool shown, bool animated);

    Configuration configuration_;
    CanvasPanModel model_;
    QPointer<QWidget> content_;
    class PanIndicatorView* indicators_;
    StudioCanvasGestureOverlay* overlay_;
    std::unique_ptr<Timer> hideTimer_;  // the indicators go after a pause in the pan
    QVariantAnimation* fade_;
    bool indicatorsShown_ = false;
    bool configured_ = false;
};
