#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;
class QWidget;
class QWindow;

// Turns pointer, wheel and keyboard events over a canvas into requests: zoom by a factor (pinch,
// Ctrl+wheel), pan by a delta (wheel, space+drag, middle drag, optionally plain left drag), a
// one-step flip (wheel while fitting) and hand mode (space held). It watches the canvas window's
// events before any widget gets them and swallows only its own gestures, so the tool views
// underneath keep their clicks and drags. It owns the cursor while a pan is possible or running.
class StudioCanvasGestureOverlay : public QObject {
    Q_OBJECT
public:
    explicit StudioCanvasGestureOverlay(QWidget* anchor);
    ~StudioCanvasGestureOverlay() override;

    struct Options {
        bool isEnabled = true;
        bool isFitToWindow = true;
        bool canPan = false;
        bool allowDirectLeftDragPan = false;
        bool allowSpacebarPan = false;
        bool isTextInputActive = false;
    };
    void setOptions(const Options& options);
    const Options& options() const { return options_; }

    std::function<void(bool)> onHandChanged;
    std::function<void(double factor, bool optionHeld)> onPinchZoom;
    std::function<void(double dx, double dy)> onPanDelta;
    std::function<void(int direction)> onFitWheelFlip;

    // One event of the anchor's window (positions in window coordinates); true = swallowed.
    bool handle(QEvent* event);
    void resetInteractionState();

    bool isSpaceHeld() const { return spaceHeld_; }
    bool isPanning() const { return panningBySpaceDrag_ || panningByDirectLeftDrag_ || panningByMiddleDrag_; }
    bool toolOwnsDrag() const { return toolOwnsDrag_; }
    // The cursor the overlay imposes, if any.
    std::optional<Qt::CursorShape> cursorShape() const { return cursor_; }
    // Uptime source for the flip's 0.16 s spacing; replaceable in tests.
    std::function<double()> uptime;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachToWindow();
    bool isInsideAnchor(QPointF windowPosition) const;
    bool isPointerInsideAnchor() const;
    bool isTextFieldFocused() const;
    void setCursor(std::optional<Qt::CursorShape> shape);
    void restoreToolCursor();
    bool handleMousePress(QMouseEvent* mouse);
    bool handleMouseMove(QMouseEvent* mouse);
    bool handleMouseRelease(QMouseEvent* mouse);
    bool handleKeyPress(QKeyEvent* key);
    bool handleKeyRelease(QKeyEvent* key);
    bool handleWheel(QWheelEvent* wheel);
    bool handlePinch(QNativeGestureEvent* gesture);

    QPointer<QWidget> anchor_;
    QPointer<QWindow> window_;
    Options options_;
    bool toolOwnsDrag_ = false;
    bool spaceHeld_ = false;
    bool panningBySpaceDrag_ = false;
    bool panningByDirectLeftDrag_ = false;
    bool panningByMiddleDrag_ = false;
    QPointF lastDragPosition_;
    double wheelAccum_ = 0;
    double lastFlipUptime_ = -1e9;
    std::optional<Qt::CursorShape> cursor_;
};
