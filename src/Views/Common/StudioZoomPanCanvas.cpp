/*
 * Centres a content widget in a viewport, shifts it by a pan and fades scroll capsules in while
 * the user pans. Gestures arrive through the overlay's callbacks: pans change the model here,
 * while pinches and fit-wheel flips go on to the page. configure() and a resize both end in
 * placeContent(), which positions the content and feeds the indicators. The model gets a fresh
 * geometry() each time, built from the widget's size and the current configuration.
 */
#include "Views/Common/StudioZoomPanCanvas.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

// The two indicator capsules, drawn over the content; never takes the pointer.
class PanIndicatorView : public QWidget {
public:
    explicit PanIndicatorView(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setState(QSizeF display, QPointF pan, QSizeF limit, double padding) {
        display_ = display;
        pan_ = pan;
        limit_ = limit;
        padding_ = padding;
        update();
    }
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (opacity_ <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity_);
        const QSizeF viewport = size();
        for (const auto& thumb : {PanIndicatorGeometry::horizontalThumb(viewport, display_, pan_, limit_, padding_),
                                  PanIndicatorGeometry::verticalThumb(viewport, display_, pan_, limit_, padding_)}) {
            // An axis can come without a thumb; the other one is still drawn.
            if (!thumb) continue;
            QPainterPath capsule;
            // Half the shorter side makes the ends fully round: a thumb of 60 by 4 gets a radius
            // of 2.
            const double radius = std::min(thumb->width(), thumb->height()) / 2;
            capsule.addRoundedRect(*thumb, radius, radius);
            painter.fillPath(capsule, QColor::fromRgbF(1, 1, 1, 0.45f));
            QPen pen(QColor::fromRgbF(0, 0, 0, 0.35f), 0.5);
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.strokePath(capsule, pen);
        }
    }

private:
    QSizeF display_;
    QPointF pan_;
    QSizeF limit_;
    double padding_ = 20;
    double opacity_ = 0;
};

StudioZoomPanCanvas::StudioZoomPanCanvas(QWidget* parent, TimerSource& timers)
    : QWidget(parent),
      indicators_(new PanIndicatorView(this)),
      overlay_(new StudioCanvasGestureOverlay(this)),
      hideTimer_(timers.makeTimer(false, [this] { setIndicatorsShown(false, true); })),
      fade_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { indicators_->setOpacity(value.toDouble()); });
    overlay_->onPanDelta = [this](double dx, double dy) { applyPanDelta(dx, dy); };
    // The handler is looked up at each pinch, so the page may set or replace it at any time.
    overlay_->onPinchZoom = [this](double factor, bool option) {
        if (onPinchZoom) onPinchZoom(factor, option);
    };
    overlay_->onHandChanged = [this](bool hand) {
        if (onHandChanged) onHandChanged(hand);
    };
    // Gives the overlay its options from the defaults. It also sets configured_, so the next call
    // is already compared with these defaults.
    configure(configuration_);
}

CanvasPanModel::Geometry StudioZoomPanCanvas::geometry() const {
    return {QSizeF(size()), configuration_.displaySize, configuration_.isFitToWindow, configuration_.edgePadding};
}

void StudioZoomPanCanvas::configure(const Configuration& next) {
    // Copied before the assignment to find what changed. resizeEvent() passes configuration_
    // itself, so then nothing differs and only the options and the placement are renewed.
    const Configuration previous = configuration_;
    configuration_ = next;
    if (configured_) {
        // Reactions to changes only, never to the first configuration.
        if (next.resetToken != previous.resetToken || (next.isFitToWindow && !previous.isFitToWindow)) {
            // A new token or a switch into fit drops the pan; leaving fit does not. This comes
            // before the size change below, which then works on the reset model.
            model_.reset();
            setIndicatorsShown(false, false);
        }
        // geometry() already holds the new display size here, so the old one is passed beside it.
        if (next.displaySize != previous.displaySize) model_.displaySizeChanged(previous.displaySize, geometry());
    }
    configured_ = true;
    StudioCanvasGestureOverlay::Options options;
    options.isEnabled = next.isEnabled;
    options.isFitToWindow = next.isFitToWindow;
    // Read from the new configuration_, so this must stay after the assignment above.
    options.canPan = canPan();
    options.allowDirectLeftDragPan = next.allowDirectLeftDragPan;
    options.allowSpacebarPan = next.allowSpacebarPan;
    options.isTextInputActive = next.isTextInputActive;
    overlay_->setOptions(options);
    // Unlike the pinch handler, whether this one exists is decided here: set onFitWheelFlip before
    // a configure() call, or the overlay does not learn of it.
    overlay_->onFitWheelFlip =
        onFitWheelFlip ? std::function<void(int)>([this](int d) { onFitWheelFlip(d); }) : std::function<void(int)>();
    placeContent();
}

void StudioZoomPanCanvas::setContent(QWidget* content) {
    if (content_ == content) return;
    // The canvas owns its content. Deletion waits for the event loop, so the old widget may itself
    // be the one that asked for the swap.
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        content_->show();
    }
    // A newly parented child lies on top of its siblings and would cover the capsules.
    indicators_->raise();
    placeContent();
}

void StudioZoomPanCanvas::applyPanDelta(double dx, double dy) {
    if (!canPan()) return;
    if (model_.applyDelta(dx, dy, geometry())) placeContent();
    // Runs even when the model reports no move, so pushing against the edge still shows the
    // capsules.
    bumpPanIndicators();
}

void StudioZoomPanCanvas::bumpPanIndicators() {
    hideTimer_->stop();
    // The fade in starts only from hidden; further pans just restart the 900 ms pause.
    if (!indicatorsShown_) setIndicatorsShown(true, true);
    hideTimer_->start(std::chrono::milliseconds(900));
}

void StudioZoomPanCanvas::setIndicatorsShown(bool shown, bool animated) {
    indicatorsShown_ = shown;
    // A timer left running after an immediate hide would start a fade out from full opacity and
    // make the capsules flash.
    if (!shown) hideTimer_->stop();
    // A fade still running would go on writing its own opacity over the one set below.
    fade_->stop();
    const double target = shown ? 1.0 : 0.0;
    if (!animated) {
        indicators_->setOpacity(target);
        return;
    }
    fade_->setStartValue(shown ? 0.0 : 1.0);
    fade_->setEndValue(target);
    fade_->setDuration(shown ? 120 : 250);
    fade_->setEasingCurve(shown ? QEasingCurve::OutQuad : QEasingCurve::InOutQuad);
    fade_->start();
}

void StudioZoomPanCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The model hears of the new viewport before the content is placed. configure() follows
    // because canPan() depends on the size, and the overlay needs the new answer.
    model_.viewportChanged(geometry());
    configure(configuration_);
}

void StudioZoomPanCanvas::placeContent() {
    const CanvasPanModel::Geometry g = geometry();
    const QPointF pan = model_.effectiveOffset(g);
    if (content_) {
        const QSizeF display = g.displaySize;
        // With a viewport 400 wide, content 1000 wide and a pan of 50, the left edge lies at 200 -
        // 500 + 50 = -250.
        const QPointF topLeft(width() / 2.0 - display.width() / 2 + pan.x(),
                              height() / 2.0 - display.height() / 2 + pan.y());
        content_->setGeometry(QRect(QPoint(int(std::round(topLeft.x())), int(std::round(topLeft.y()))),
                                    QSize(int(std::round(display.width())), int(std::round(display.height())))));
    }
    indicators_->setGeometry(rect());
    indicators_->setState(g.displaySize, pan, CanvasPanModel::limit(g), g.edgePadding);
    // With nothing to pan the view is hidden, whatever its opacity.
    indicators_->setVisible(canPan());
}
