#pragma once

#include "Models/Capture/CapturableWindowInfo.h"
#include "Models/Capture/CaptureDragInteraction.h"
#include "Models/Capture/CaptureOverlaySelectionOutcome.h"
#include "Models/Capture/CaptureSelectionGeometry.h"
#include "Models/Capture/CapturedDisplaySnapshot.h"
#include "State/Capture/CaptureOverlayCursor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CaptureOverlayPointer;
struct CaptureOverlaySharedState;

// One display's overlay: turns keys, clicks, drags and the wheel into the shared selection, window
// choices and the capture's one report. Points are view points of that display (y down); the
// selection is kept in content points (the same without hold-to-zoom). Modifiers: Ctrl stands for
// ⌘, Alt for ⌥, Meta for ⌃. The view draws what this state says and forwards its input.
class CaptureOverlayViewState final : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> broadcast;  // every view of the capture re-reads the shared state
        std::function<void(CaptureOverlayCroppedOutcome)> completeCropped;
        std::function<void(CaptureOverlayWindowOutcome)> completeWindow;
        std::function<void()> cancel;
        std::function<void()> closeResult;  // Esc, Ctrl+W, the bar's close pill
    };

    // A key by its position (the stored virtual key codes, see KeyCodeTable); isW is the character
    // test that Ctrl+W uses.
    struct Key {
        std::optional<std::uint32_t> keyCode{};
        bool isW = false;
        Qt::KeyboardModifiers modifiers{};
        bool isRepeat = false;
    };

    struct Wheel {
        QPointF position;
        QPointF delta;  // positive y scrolls up
        bool precise = false;
        bool momentum = false;
        Qt::KeyboardModifiers modifiers{};
    };

    CaptureOverlayViewState(CapturedDisplaySnapshot snapshot, std::shared_ptr<CaptureOverlaySharedState> sharedState,
                            CaptureOverlayPointer& pointer, Callbacks callbacks, QObject* parent = nullptr);
    ~CaptureOverlayViewState() override;

    bool keyDown(const Key& key);
    bool keyUp(const Key& key);
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
    // Returns false when the press belongs to the action bar.
    bool mouseDown(QPointF viewPoint, Qt::KeyboardModifiers modifiers, int clickCount);
    void mouseDragged(QPointF viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseUp(QPointF viewPoint, Qt::KeyboardModifiers modifiers);
    void rightMouseDown();
    // Returns true when the wheel was used (zoom or a scrolling capture).
    bool scrollWheel(const Wheel& wheel);
    void mouseEntered(QPointF viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseMoved(QPointF viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseExited();
    void initializeCursorPositionFromScreen();
    void syncFromSharedState();
    void executeAction(CaptureOverlayAction action);
    // The bar's close pill: as Esc.
    void requestClose() { callbacks_.closeResult(); }
    // Ends hold-to-zoom and shows the system cursor again; the controller calls it on close.
    void releasePointer();

    const CapturedDisplaySnapshot& snapshot() const { return snapshot_; }
    const CaptureOverlaySharedState& sharedState() const { return *shared_; }
    QSizeF viewSize() const { return snapshot_.screenFrame.size(); }
    bool holdsSelection() const;
    std::optional<QRectF> selection() const;
    const CaptureDragInteraction& dragMode() const { return dragMode_; }
    bool isSpacePanning() const { return isSpaceHeldDuringDrag_; }
    std::optional<QPointF> hoverPoint() const { return hoverPoint_; }
    std::optional<CaptureSelectionGeometry::ZoomViewport> holdZoomViewport() const { return holdZoomViewport_; }
    double preferredHoldZoomScale() const { return preferredHoldZoomScale_; }
    std::optional<CapturableWindowInfo> hoveredWindow() const { return hoveredWindow_; }
    std::optional<QRectF> actionBarFrame() const { return actionBarFrame_; }
    CaptureOverlayCursor cursorShape() const { return cursorShape_; }
    bool isSystemCursorHidden() const { return isSystemCursorHidden_; }
    bool isPrecisionHeld() const;
    bool gestureRuns() const;
    bool pointerOnDisplay() const;
    // Drawing helpers.
    QPointF contentToView(QPointF point) const;
    QRectF contentToView(const QRectF& rect) const;
    CaptureSelectionGeometry::MagnifierBrightRegion activeMagnifierBrightRegion(QPointF point) const;
    std::optional<QString> activePrecisionStatusHint() const;

signals:
    void changed();

private:
    QRectF bounds() const;
    QPointF clampToView(QPointF point) const;
    QPointF viewToContent(QPointF point) const;
    std::optional<QPointF> currentRawViewPointFromScreen() const;
    QPointF advanceEffectiveContentPoint(QPointF raw);
    bool dropsPointerEvent(QPointF raw);
    void warpSystemCursor(QPointF contentPoint);
    void hideSystemCursor();
    void showSystemCursor();
    void applyVisibilityRule(QPointF raw);
    void activateHoldZoom();
    void deactivateHoldZoom(bool warpCursor);
    void updateCursor(QPointF viewPoint);
    void setCursor(CaptureOverlayCursor cursor);
    void updateHoveredWindow(QPointF viewPoint);
    void updateHoveredWindowAtCurrentMouse();
    void positionActionBar();
    void hideActionBar();
    void setSelection(const QRectF& rect);
    void recomputeDrawing(QPointF point);
    bool moveOrResizeByKey(const Key& key);
    void redraw();

    CapturedDisplaySnapshot snapshot_;
    std::shared_ptr<CaptureOverlaySharedState> shared_;
    CaptureOverlayPointer& pointer_;
    Callbacks callbacks_;

    std::optional<QPointF> hoverPoint_;
    std::optional<QPointF> lastRawViewPoint_;
    std::optional<CapturableWindowInfo> hoveredWindow_;
    CaptureDragInteraction dragMode_ = CaptureDrag::None{};
    Qt::KeyboardModifiers currentModifierFlags_;
    bool isSpaceHeldDuringDrag_ = false;
    QPointF spacePanStartMouse_;
    QRectF spacePanStartRect_;
    std::optional<CaptureSelectionGeometry::ZoomViewport> holdZoomViewport_;
    double preferredHoldZoomScale_ = CaptureSelectionGeometry::holdZoomMinScale;
    bool isSystemCursorHidden_ = false;
    // X event times are not comparable with a clock here: after a warp, pointer events are dropped
    // until one arrives at the warp target (or a short while has passed, should none ever come).
    std::optional<QPointF> warpTarget_;
    QElapsedTimer warpClock_;
    std::optional<QRectF> actionBarFrame_;
    CaptureOverlayCursor cursorShape_ = CaptureOverlayCursor::crosshair;
};
