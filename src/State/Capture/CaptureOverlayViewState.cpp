/*
 * Turns the key, pointer and wheel events of one display's overlay into a selection rectangle, a
 * picked window or a finished action, which leaves through the callbacks. Each pointer event gives
 * a raw view point; from it the code keeps hoverPoint_, the effective point in content
 * coordinates, which can drift from the real pointer while zoom or the Ctrl precision mode scales
 * movement down. mouseDown starts a gesture in dragMode_, mouseDragged computes the rectangle from
 * the gesture's stored start values, and mouseUp locks it, drops it or runs an action. The
 * rectangle lives in the state shared by all displays, so it is read only after checking that this
 * display holds it. Changes of owner or mode are broadcast, local ones just redraw.
 */
#include "State/Capture/CaptureOverlayViewState.h"

#include "Engine/Capture/ScreenCaptureEngine.h"
#include "Models/Capture/CaptureOverlayLayout.h"
#include "State/Capture/CaptureOverlayPointer.h"
#include "State/Capture/CaptureOverlaySharedState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

namespace Geometry = CaptureSelectionGeometry;
namespace Layout = CaptureOverlayLayout;

// Positions of the keys the overlay uses (stored virtual key codes).
enum KeyCode : std::uint32_t {
    keyA = 0,
    keyS = 1,
    keyD = 2,
    keyH = 4,
    keyZ = 6,
    keyC = 8,
    keyW = 13,
    keyE = 14,
    keyT = 17,
    keyP = 35,
    keyReturn = 36,
    keyL = 37,
    keyJ = 38,
    keyK = 40,
    keySpace = 49,
    keyEscape = 53,
    keyKeypadEnter = 76,
    arrowLeft = 123,
    arrowRight = 124,
    arrowDown = 125,
    arrowUp = 126,
};

// Shift is left out on purpose: checks built on this mask alone ignore it, and noModifiers adds it
// back.
constexpr Qt::KeyboardModifiers commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Ctrl without Alt or Meta. Shift may be down as well, so Ctrl+Shift+S still counts as Ctrl+S.
bool onlyCommand(Qt::KeyboardModifiers m) { return (m & commandModifiers) == Qt::ControlModifier; }

bool noCommandModifiers(Qt::KeyboardModifiers m) { return (m & commandModifiers) == Qt::NoModifier; }

bool noModifiers(Qt::KeyboardModifiers m) { return (m & (commandModifiers | Qt::ShiftModifier)) == Qt::NoModifier; }

bool is(const CaptureOverlayViewState::Key& key, std::uint32_t code) { return key.keyCode == code; }

// No modifier check here, so Return confirms whatever else is held.
bool isReturn(const CaptureOverlayViewState::Key& key) { return is(key, keyReturn) || is(key, keyKeypadEnter); }

// An empty result means "not a command key" and lets keyDown go on to try E and Return.
std::optional<CaptureOverlayAction> commandAction(const CaptureOverlayViewState::Key& key) {
    if (!onlyCommand(key.modifiers)) return std::nullopt;
    if (is(key, keyS)) return CaptureOverlayAction::quickSave;
    if (is(key, keyC)) return CaptureOverlayAction::copy;
    if (is(key, keyT)) return CaptureOverlayAction::ocr;
    if (is(key, keyP)) return CaptureOverlayAction::pin;
    return std::nullopt;
}

// Rectangles contain their minimum edges but not their maximum ones.
bool containsPoint(const QRectF& r, QPointF p) {
    // QRectF::contains would accept the far edges too. Here a pointer at x = 1920 belongs to the
    // display that starts there, not to the one spanning 0 to 1920.
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y() && p.y() < r.y() + r.height();
}

}  // namespace

// The pointer is kept by reference and must outlive this object; the shared state is co-owned with
// whoever else holds it.
CaptureOverlayViewState::CaptureOverlayViewState(CapturedDisplaySnapshot snapshot,
                                                 std::shared_ptr<CaptureOverlaySharedState> sharedState,
                                                 CaptureOverlayPointer& pointer, Callbacks callbacks, QObject* parent)
    : QObject(parent),
      snapshot_(std::move(snapshot)),
      shared_(std::move(sharedState)),
      pointer_(pointer),
      callbacks_(std::move(callbacks)) {}

CaptureOverlayViewState::~CaptureOverlayViewState() = default;

QRectF CaptureOverlayViewState::bounds() const { return QRectF(QPointF(0, 0), viewSize()); }

// The far edges are allowed, so a selection can reach the border: in a 1440 x 900 view, (1500, -3)
// becomes (1440, 0). The max with 0 keeps the upper limit from falling below the lower one, which
// std::clamp does not permit.
QPointF CaptureOverlayViewState::clampToView(QPointF p) const {
    return {std::clamp(p.x(), 0.0, std::max(0.0, viewSize().width())),
            std::clamp(p.y(), 0.0, std::max(0.0, viewSize().height()))};
}

// Without zoom, view and content coordinates are the same, so clamping is all that is left to do.
QPointF CaptureOverlayViewState::viewToContent(QPointF p) const {
    return holdZoomViewport_ ? holdZoomViewport_->viewToContent(p) : clampToView(p);
}

QPointF CaptureOverlayViewState::contentToView(QPointF p) const {
    return holdZoomViewport_ ? holdZoomViewport_->contentToView(p) : p;
}

QRectF CaptureOverlayViewState::contentToView(const QRectF& r) const {
    return holdZoomViewport_ ? holdZoomViewport_->contentToView(r) : r;
}

// The shared rectangle is in the coordinates of the active display. Check this before
// dereferencing it, or another display's rectangle would be taken for one of this view.
bool CaptureOverlayViewState::holdsSelection() const {
    return shared_->activeDisplayID == snapshot_.displayID && shared_->selectionRect.has_value();
}

std::optional<QRectF> CaptureOverlayViewState::selection() const {
    return holdsSelection() ? shared_->selectionRect : std::nullopt;
}

// Works from the modifiers last stored, so handlers store the new ones before they ask. Window
// mode has no rectangle to fine-tune and switches precision off.
bool CaptureOverlayViewState::isPrecisionHeld() const {
    return !shared_->isWindowMode && currentModifierFlags_.testFlag(Qt::ControlModifier);
}

bool CaptureOverlayViewState::gestureRuns() const { return !std::holds_alternative<CaptureDrag::None>(dragMode_); }

bool CaptureOverlayViewState::pointerOnDisplay() const { return currentRawViewPointFromScreen().has_value(); }

// Empty while the pointer is on another display. With a frame starting at x = 1920, a global x of
// 2000 gives 80.
std::optional<QPointF> CaptureOverlayViewState::currentRawViewPointFromScreen() const {
    const QPointF global = pointer_.globalPosition();
    const QRectF& frame = snapshot_.screenFrame;
    if (!containsPoint(frame, global)) return std::nullopt;
    return clampToView(global - frame.topLeft());
}

void CaptureOverlayViewState::redraw() { emit changed(); }

// Writes the rectangle and nothing else: this display must already be the active one, and the
// caller has to redraw.
void CaptureOverlayViewState::setSelection(const QRectF& rect) { shared_->selectionRect = rect; }

// --- keys -------------------------------------------------------------------------------------

bool CaptureOverlayViewState::keyDown(const Key& key) {
    // The result tells whether the key was used. The order of the checks matters: closing works in
    // each state, Space and Z come before the window-mode branch, and that branch returns before
    // any selection key is looked at.
    currentModifierFlags_ = key.modifiers;
    if (is(key, keyEscape)) {
        callbacks_.closeResult();
        return true;
    }
    // Goes by key.isW rather than by the keyW position, which serves for resizing. Shift, Alt or
    // Meta on top of Ctrl rules it out.
    if (key.isW && (key.modifiers & (commandModifiers | Qt::ShiftModifier)) == Qt::ControlModifier) {
        callbacks_.closeResult();
        return true;
    }
    if (is(key, keySpace)) {
        // Space while drawing pans the rectangle instead of sizing it. A repeat must not get past
        // this check, or it would reset the start values in the middle of the pan.
        if (const auto* drawing = std::get_if<CaptureDrag::Drawing>(&dragMode_)) {
            if (isSpaceHeldDuringDrag_ || key.isRepeat) return true;
            isSpaceHeldDuringDrag_ = true;
            // mouseDragged places the rectangle relative to these two start values until Space is
            // released.
            spacePanStartMouse_ = hoverPoint_.value_or(drawing->origin);
            spacePanStartRect_ = selection().value_or(QRectF(drawing->origin, QSizeF(0, 0)));
            if (!isSystemCursorHidden_) setCursor(CaptureOverlayCursor::closedHand);
            redraw();
        } else if (!gestureRuns() && shared_->mode == CaptureOverlayMode::areaOrWindow && !key.isRepeat) {
            // Zoom has to end before the mode flips, since window mode works without it. The warp
            // puts the real pointer on the spot that was being looked at, and the hover lookup
            // below reads that position.
            deactivateHoldZoom(true);
            shared_->isWindowMode = !shared_->isWindowMode;
            shared_->clearSelection();
            updateHoveredWindowAtCurrentMouse();
            callbacks_.broadcast();
        }
        // Space is used up even where it does nothing, for example while a selection is being
        // moved.
        return true;
    }
    if (is(key, keyZ) && noCommandModifiers(key.modifiers)) {
        // Holding the key sends repeats; they are swallowed, and keyUp ends the zoom.
        if (!key.isRepeat) activateHoldZoom();
        return true;
    }
    if (shared_->isWindowMode) {
        // The pointer may not have moved since the mode changed, so the real position is looked up
        // before giving up.
        if (!hoveredWindow_) updateHoveredWindowAtCurrentMouse();
        if (!hoveredWindow_) return false;
        if ((is(key, keyE) && noModifiers(key.modifiers)) || isReturn(key)) {
            // No action is named here, the same result as a click on the window in mouseDown.
            callbacks_.completeWindow({std::nullopt, *hoveredWindow_});
            return true;
        }
        if (const auto action = commandAction(key)) {
            callbacks_.completeWindow({action, *hoveredWindow_});
            return true;
        }
        return false;
    }
    // Ctrl is kept out so that Ctrl+S reaches commandAction instead of resizing by S. No lock is
    // needed here, so the keys also adjust a rectangle that is still being drawn.
    if (holdsSelection() && !key.modifiers.testFlag(Qt::ControlModifier) && moveOrResizeByKey(key)) return true;
    if (!holdsSelection() || !shared_->isSelectionLocked) return false;
    std::optional<CaptureOverlayAction> action = commandAction(key);
    if (!action && ((is(key, keyE) && noModifiers(key.modifiers)) || isReturn(key)))
        action = CaptureOverlayAction::edit;
    if (!action) return false;
    executeAction(*action);
    return true;
}

// A, D, W and S resize; H, J, K, L and the arrows move. False means the key is neither, and
// keyDown goes on. The caller must have checked holdsSelection, because the rectangle is
// dereferenced unchecked.
bool CaptureOverlayViewState::moveOrResizeByKey(const Key& key) {
    // Meta makes the resize keys work on the top left corner instead of the bottom right one; with
    // a move key it is refused below.
    const bool cornerKey = key.modifiers.testFlag(Qt::MetaModifier);
    const double step = Geometry::nudgeStep(key.modifiers.testFlag(Qt::ShiftModifier),
                                            key.modifiers.testFlag(Qt::AltModifier), snapshot_.backingScaleFactor);
    const QRectF r = *shared_->selectionRect;
    const QRectF b = bounds();
    std::optional<QSizeF> resize;
    if (is(key, keyA))
        resize = QSizeF(-step, 0);
    else if (is(key, keyD))
        resize = QSizeF(step, 0);
    else if (is(key, keyW))
        resize = QSizeF(0, -step);
    else if (is(key, keyS))
        resize = QSizeF(0, step);
    if (resize) {
        const QRectF n = cornerKey ? Geometry::resizeTopLeft(r, resize->width(), resize->height(), 6, b)
                                   : Geometry::resizeBottomRight(r, resize->width(), resize->height(), 6, b);
        setSelection(n);
        // A running gesture computes from its start values, so they must follow the key or the
        // next mouseDragged would undo it. For a drawing, origin and hover point become opposite
        // corners: 100,100 sized 50 x 40 and widened by 1 gives (100, 100) and (151, 140).
        if (auto* drawing = std::get_if<CaptureDrag::Drawing>(&dragMode_)) {
            drawing->origin = n.topLeft();
            hoverPoint_ = n.bottomRight();
            if (isSpaceHeldDuringDrag_) {
                spacePanStartRect_ = n;
                spacePanStartMouse_ = n.bottomRight();
            }
        } else if (auto* moving = std::get_if<CaptureDrag::Moving>(&dragMode_)) {
            moving->initialRect = n;
        } else if (auto* resizing = std::get_if<CaptureDrag::Resizing>(&dragMode_)) {
            resizing->initialRect = n;
        }
    } else {
        std::optional<QSizeF> move;
        if (is(key, keyH) || is(key, arrowLeft))
            move = QSizeF(-step, 0);
        else if (is(key, keyL) || is(key, arrowRight))
            move = QSizeF(step, 0);
        else if (is(key, keyJ) || is(key, arrowDown))
            move = QSizeF(0, step);
        else if (is(key, keyK) || is(key, arrowUp))
            move = QSizeF(0, -step);
        if (!move || cornerKey) return false;
        const QRectF n = Geometry::translatedRect(r, *move, b);
        // Measured from the result rather than taken from the requested step, because
        // translatedRect is given the bounds and may move the rectangle less.
        const QPointF d = n.topLeft() - r.topLeft();
        const QSizeF delta(d.x(), d.y());
        setSelection(n);
        if (auto* drawing = std::get_if<CaptureDrag::Drawing>(&dragMode_)) {
            // Origin and hover point shift together, so the rectangle keeps its size when the drag
            // goes on.
            drawing->origin += d;
            if (isSpaceHeldDuringDrag_) spacePanStartRect_ = Geometry::translatedRect(spacePanStartRect_, delta, b);
            if (hoverPoint_) hoverPoint_ = clampToView(*hoverPoint_ + d);
        } else if (auto* moving = std::get_if<CaptureDrag::Moving>(&dragMode_)) {
            moving->initialRect = Geometry::translatedRect(moving->initialRect, delta, b);
        } else if (auto* resizing = std::get_if<CaptureDrag::Resizing>(&dragMode_)) {
            resizing->initialRect = Geometry::translatedRect(resizing->initialRect, delta, b);
        }
    }
    positionActionBar();
    redraw();
    return true;
}

bool CaptureOverlayViewState::keyUp(const Key& key) {
    if (is(key, keyZ)) {
        // Modifiers are not checked, so the zoom ends even if one was pressed while Z was down.
        if (!holdZoomViewport_) return false;
        deactivateHoldZoom(true);
        return true;
    }
    if (is(key, keySpace) && isSpaceHeldDuringDrag_) {
        if (auto* drawing = std::get_if<CaptureDrag::Drawing>(&dragMode_)) {
            const QPointF now = selection().value_or(spacePanStartRect_).topLeft();
            // The origin moves as far as the rectangle did in the pan, so sizing resumes from the
            // new place: from (100, 100) to (130, 110) adds (30, 10). It is shifted and not set to
            // the top left, since the drag may have begun at another corner.
            drawing->origin += now - spacePanStartRect_.topLeft();
        }
        isSpaceHeldDuringDrag_ = false;
        if (!isSystemCursorHidden_) setCursor(CaptureOverlayCursor::crosshair);
        redraw();
        return true;
    }
    return false;
}

// isPrecisionHeld reads the stored flags, so it has to be asked once before and once after they
// are replaced.
void CaptureOverlayViewState::modifiersChanged(Qt::KeyboardModifiers modifiers) {
    const bool wasOn = isPrecisionHeld();
    currentModifierFlags_ = modifiers;
    const bool nowOn = isPrecisionHeld();
    if (!nowOn && wasOn && !gestureRuns()) {
        // Slowed movement leaves the real pointer away from the effective point; the warp makes it
        // reappear where the user was aiming. While zoomed, content and view points differ and the
        // warp is left to deactivateHoldZoom; during a gesture it is left to mouseUp.
        if (!holdZoomViewport_ && hoverPoint_) warpSystemCursor(*hoverPoint_);
        showSystemCursor();
        if (hoverPoint_) updateCursor(contentToView(*hoverPoint_));
    } else if (nowOn && !wasOn && (hoverPoint_ || gestureRuns())) {
        hideSystemCursor();
    }
    // Shift and Alt change the shape of the rectangle without any pointer movement. During a Space
    // pan the rectangle comes from the pan start instead.
    if (std::holds_alternative<CaptureDrag::Drawing>(dragMode_) && !isSpaceHeldDuringDrag_ && hoverPoint_) {
        recomputeDrawing(*hoverPoint_);
    }
    redraw();
}

void CaptureOverlayViewState::recomputeDrawing(QPointF p) {
    // std::get throws if no drawing is running; the caller checks first.
    const auto& drawing = std::get<CaptureDrag::Drawing>(dragMode_);
    setSelection(Geometry::dragRect(drawing.origin, p, currentModifierFlags_.testFlag(Qt::ShiftModifier),
                                    currentModifierFlags_.testFlag(Qt::AltModifier), bounds()));
}

// --- pointer buttons ----------------------------------------------------------------------------

bool CaptureOverlayViewState::mouseDown(QPointF viewPoint, Qt::KeyboardModifiers modifiers, int clickCount) {
    currentModifierFlags_ = modifiers;
    const QPointF raw = clampToView(viewPoint);
    // A press on the action bar starts no gesture, and false reports it as not handled.
    if (actionBarFrame_ && actionBarFrame_->contains(raw)) {
        showSystemCursor();
        return false;
    }
    const bool precision = isPrecisionHeld();
    QPointF p;
    // With precision held, the press counts at the effective point, not at the pointer: if the
    // pointer is at (400, 300) and the effective point at (390, 296), the drag starts from the
    // latter.
    if (precision && hoverPoint_) {
        p = *hoverPoint_;
        lastRawViewPoint_ = raw;
    } else {
        lastRawViewPoint_ = raw;
        p = viewToContent(raw);
        hoverPoint_ = p;
    }
    if (shared_->isWindowMode) {
        updateHoveredWindow(p);
        // A press that hits no window is still used up and leaves the overlay as it is.
        if (hoveredWindow_) callbacks_.completeWindow({std::nullopt, *hoveredWindow_});
        return true;
    }
    if (holdsSelection() && shared_->isSelectionLocked) {
        const QRectF r = *shared_->selectionRect;
        // Tested before the handles, so a double click inside but close to an edge edits rather
        // than resizes.
        if (clickCount == 2 && containsPoint(r, p)) {
            executeAction(CaptureOverlayAction::edit);
            return true;
        }
        // Both values are converted to view coordinates, so the reach of the handles is measured
        // on screen and not in zoomed content.
        const auto handle = SelectionHandles::hitTest(contentToView(p), contentToView(r));
        if (handle || containsPoint(r, p)) {
            // A handle wins over the interior. The gesture keeps the rectangle as it was at the
            // press, and mouseDragged works from that copy.
            if (handle)
                dragMode_ = CaptureDrag::Resizing{*handle, r};
            else
                dragMode_ = CaptureDrag::Moving{p, r};
            hideActionBar();
            if (precision)
                hideSystemCursor();
            else if (!handle)
                setCursor(CaptureOverlayCursor::closedHand);
            redraw();
            return true;
        }
    }
    // A press anywhere else starts a new selection and takes it over from whichever display held
    // it. The rectangle starts empty and unlocked, so a mere click ends as too small in mouseUp
    // and clears the selection.
    shared_->activeDisplayID = snapshot_.displayID;
    shared_->selectionRect = QRectF(p, QSizeF(0, 0));
    shared_->isSelectionLocked = false;
    dragMode_ = CaptureDrag::Drawing{p};
    isSpaceHeldDuringDrag_ = false;
    hideActionBar();
    if (precision)
        hideSystemCursor();
    else
        setCursor(CaptureOverlayCursor::crosshair);
    // Ownership may have changed, which concerns the other displays too; moving and resizing get
    // by with a redraw.
    callbacks_.broadcast();
    return true;
}

void CaptureOverlayViewState::mouseDragged(QPointF viewPoint, Qt::KeyboardModifiers modifiers) {
    const QPointF raw = clampToView(viewPoint);
    // A dropped event must not touch the stored modifiers or points either.
    if (dropsPointerEvent(raw)) return;
    currentModifierFlags_ = modifiers;
    const QPointF p = advanceEffectiveContentPoint(raw);
    const QRectF b = bounds();
    std::optional<QRectF> next;
    if (const auto* drawing = std::get_if<CaptureDrag::Drawing>(&dragMode_)) {
        if (!isSpaceHeldDuringDrag_) {
            next = Geometry::dragRect(drawing->origin, p, modifiers.testFlag(Qt::ShiftModifier),
                                      modifiers.testFlag(Qt::AltModifier), b);
        } else {
            const QPointF d = p - spacePanStartMouse_;
            next = Geometry::translatedRect(spacePanStartRect_, QSizeF(d.x(), d.y()), b);
        }
    } else if (const auto* moving = std::get_if<CaptureDrag::Moving>(&dragMode_)) {
        // The offset is the whole way from the press, not the last step. A press at x = 100 on a
        // rectangle at x = 10, dragged to 130, puts it at 40, and rounding or limits at the border
        // do not add up over events.
        const QPointF d = p - moving->startPoint;
        next = Geometry::translatedRect(moving->initialRect, QSizeF(d.x(), d.y()), b);
    } else if (const auto* resizing = std::get_if<CaptureDrag::Resizing>(&dragMode_)) {
        next = SelectionHandles::resized(resizing->handle, resizing->initialRect, p, b);
    }
    // Without a gesture only the tracked points have moved.
    if (!next) return;
    setSelection(*next);
    redraw();
}

void CaptureOverlayViewState::mouseUp(QPointF viewPoint, Qt::KeyboardModifiers modifiers) {
    currentModifierFlags_ = modifiers;
    // Both facts are saved before the reset, which must come early: positionActionBar and
    // updateCursor below expect the gesture to be over.
    const bool cursorWasHidden = isSystemCursorHidden_;
    const bool wasDrawing = std::holds_alternative<CaptureDrag::Drawing>(dragMode_);
    dragMode_ = CaptureDrag::None{};
    isSpaceHeldDuringDrag_ = false;
    const bool precision = isPrecisionHeld();
    if (!precision) {
        // If the pointer was hidden during the gesture, it may be far from the effective point, so
        // it is put there before it is shown.
        if (cursorWasHidden && !holdZoomViewport_ && hoverPoint_) warpSystemCursor(*hoverPoint_);
        showSystemCursor();
    }
    if (!holdsSelection()) {
        redraw();
        return;
    }
    const QRectF r = *shared_->selectionRect;
    // Too small in either direction counts as no selection, and the other displays are told that
    // it is gone.
    if (r.width() < Layout::minimumLockSize || r.height() < Layout::minimumLockSize) {
        shared_->clearSelection();
        hideActionBar();
        callbacks_.broadcast();
        return;
    }
    // In the direct modes, letting go of a new rectangle runs the action at once, without locking
    // it or showing the action bar.
    if (shared_->mode != CaptureOverlayMode::areaOrWindow && wasDrawing) {
        executeAction(shared_->mode == CaptureOverlayMode::scrollingDirect ? CaptureOverlayAction::scrolling
                                                                           : CaptureOverlayAction::ocr);
        return;
    }
    // Must come before positionActionBar, which hides the bar for an unlocked selection.
    shared_->isSelectionLocked = true;
    positionActionBar();
    // After a warp, viewPoint is out of date and hoverPoint_ is right. Otherwise the release
    // position is taken as it is.
    if (precision || cursorWasHidden) {
        if (hoverPoint_) updateCursor(contentToView(*hoverPoint_));
    } else {
        lastRawViewPoint_ = clampToView(viewPoint);
        hoverPoint_ = viewToContent(*lastRawViewPoint_);
        updateCursor(*lastRawViewPoint_);
    }
    redraw();
}

// Ends the capture through cancel, whereas Escape goes through closeResult.
void CaptureOverlayViewState::rightMouseDown() { callbacks_.cancel(); }

bool CaptureOverlayViewState::scrollWheel(const Wheel& wheel) {
    // While zoomed, the wheel changes the scale and is used up even if the change is too small to
    // count. Otherwise it can start a scrolling capture from a locked selection.
    if (holdZoomViewport_) {
        const double d = wheel.delta.y() * (wheel.precise ? 0.025 : 0.25);
        if (std::abs(d) > 0.0005) {
            // The exponential makes equal turns multiply by equal factors, so turning back returns
            // to the old scale: a delta of 1 gives about 1.28 on a coarse wheel and 1.025 on a
            // precise one. The preferred scale is kept for the next zoom.
            const double next = std::clamp(preferredHoldZoomScale_ * std::exp(d), Geometry::holdZoomMinScale,
                                           Geometry::holdZoomMaxScale);
            if (std::abs(next - preferredHoldZoomScale_) > 0.005) preferredHoldZoomScale_ = next;
        }
        // Falls back from the last event to the real pointer and then to the middle of the view.
        const QPointF view = lastRawViewPoint_.value_or(
            currentRawViewPointFromScreen().value_or(QPointF(viewSize().width() / 2, viewSize().height() / 2)));
        const QPointF content = hoverPoint_.value_or(holdZoomViewport_->viewToContent(view));
        holdZoomViewport_ = holdZoomViewport_->zooming(preferredHoldZoomScale_, content, view);
        redraw();
        return true;
    }
    const auto r = selection();
    // The selection is widened by 1 on each side so that its border counts. Momentum is left out,
    // so the tail of an earlier flick does not start a capture, and the turn must be more vertical
    // than horizontal.
    const bool requested = shared_->mode == CaptureOverlayMode::areaOrWindow && !shared_->isWindowMode &&
                           shared_->isSelectionLocked && !gestureRuns() && r &&
                           containsPoint(r->adjusted(-1, -1, 1, 1), wheel.position) &&
                           !(actionBarFrame_ && actionBarFrame_->contains(wheel.position)) && !wheel.momentum &&
                           (wheel.modifiers & (commandModifiers | Qt::ShiftModifier)) == Qt::NoModifier &&
                           std::abs(wheel.delta.y()) > std::abs(wheel.delta.x());
    if (!requested) return false;
    executeAction(CaptureOverlayAction::scrolling);
    return true;
}

// Does nothing without a selection on this display or with one that is too small. A failed crop
// cancels the capture, so the caller is not left waiting for a result.
void CaptureOverlayViewState::executeAction(CaptureOverlayAction action) {
    const auto r = selection();
    if (!r || r->width() < Layout::minimumActionSize || r->height() < Layout::minimumActionSize) return;
    auto image = ScreenCaptureEngine::cropFromDisplaySnapshot(snapshot_, *r, viewSize());
    if (!image) {
        callbacks_.cancel();
        return;
    }
    callbacks_.completeCropped({action, std::move(*image), Layout::regionRecord(snapshot_.displayID, *r, viewSize()),
                                Layout::screenRect(snapshot_.screenFrame, *r)});
}

// --- pointer tracking ---------------------------------------------------------------------------

QPointF CaptureOverlayViewState::advanceEffectiveContentPoint(QPointF raw) {
    // Returns the effective content point and stores it. Plain hovering copies the raw point; a
    // gesture, zoom or precision adds the movement since the last event instead, so the point does
    // not jump to the pointer.
    const QPointF previous = lastRawViewPoint_.value_or(raw);
    lastRawViewPoint_ = raw;
    const double s = holdZoomViewport_ ? holdZoomViewport_->scale : 1;
    if (!gestureRuns() && !holdZoomViewport_ && !isPrecisionHeld()) {
        hoverPoint_ = clampToView(raw);
        return *hoverPoint_;
    }
    const QPointF base = hoverPoint_.value_or(viewToContent(previous));
    // Divided by the scale because the content is magnified: at scale 4, 8 units on screen are 2
    // in the content, before any precision slowing.
    const QPointF delta = (raw - previous) / s;
    hoverPoint_ = Geometry::precisionAdjustedPoint(base, QSizeF(delta.x(), delta.y()), isPrecisionHeld(),
                                                   Geometry::precisionSlowFactor, bounds());
    return *hoverPoint_;
}

// Events sent before a warp can still arrive with the old position, and their distance would be
// added to the effective point. They are dropped until one lands within 1 unit of the target or
// 250 ms have passed: with the target at (200, 200), (260, 200) is dropped after 40 ms, while
// (200.5, 200) ends the wait and is used.
bool CaptureOverlayViewState::dropsPointerEvent(QPointF raw) {
    if (!warpTarget_) return false;
    const QPointF d = raw - *warpTarget_;
    if (warpClock_.elapsed() > 250 || std::hypot(d.x(), d.y()) <= 1) {
        warpTarget_.reset();
        return false;
    }
    return true;
}

// Treats the content point as a view point, which is right only without zoom; the callers check
// for that or end the zoom first.
void CaptureOverlayViewState::warpSystemCursor(QPointF contentPoint) {
    const QPointF p = clampToView(contentPoint);
    // Set before the warp, so that events which follow are already measured against it.
    warpTarget_ = p;
    warpClock_.start();
    pointer_.warp(snapshot_.displayBounds.topLeft() + p);
    // The next movement is counted from the target; otherwise the warp itself would be added as
    // movement.
    lastRawViewPoint_ = p;
    hoverPoint_ = p;
}

void CaptureOverlayViewState::hideSystemCursor() {
    // Returning early avoids a needless redraw when the state is already right.
    if (isSystemCursorHidden_) return;
    isSystemCursorHidden_ = true;
    redraw();
}

void CaptureOverlayViewState::showSystemCursor() {
    if (!isSystemCursorHidden_) return;
    isSystemCursorHidden_ = false;
    redraw();
}

void CaptureOverlayViewState::applyVisibilityRule(QPointF raw) {
    if (shared_->isWindowMode || !currentModifierFlags_.testFlag(Qt::ControlModifier)) {
        // Shown first, because updateCursor returns at once while the pointer is hidden.
        showSystemCursor();
        updateCursor(raw);
    } else {
        hideSystemCursor();
    }
}

void CaptureOverlayViewState::mouseEntered(QPointF viewPoint, Qt::KeyboardModifiers modifiers) {
    currentModifierFlags_ = modifiers;
    const QPointF raw = clampToView(viewPoint);
    // The position is taken afresh instead of advanced, since the last known point may lie where
    // the pointer left this display.
    lastRawViewPoint_ = raw;
    hoverPoint_ = viewToContent(raw);
    if (shared_->isWindowMode) updateHoveredWindow(*hoverPoint_);
    applyVisibilityRule(raw);
    redraw();
}

void CaptureOverlayViewState::mouseMoved(QPointF viewPoint, Qt::KeyboardModifiers modifiers) {
    const QPointF raw = clampToView(viewPoint);
    if (dropsPointerEvent(raw)) return;
    currentModifierFlags_ = modifiers;
    const QPointF p = advanceEffectiveContentPoint(raw);
    if (shared_->isWindowMode) updateHoveredWindow(p);
    applyVisibilityRule(raw);
    redraw();
}

void CaptureOverlayViewState::mouseExited() {
    // A drag may leave the display; its points are clamped to the edge and the gesture lives on
    // until mouseUp.
    if (gestureRuns()) return;
    showSystemCursor();
    // No warp, as it would pull the pointer back to this display. The points are cleared
    // afterwards because ending the zoom can set them again.
    deactivateHoldZoom(false);
    lastRawViewPoint_.reset();
    hoverPoint_.reset();
    hoveredWindow_.reset();
    redraw();
}

void CaptureOverlayViewState::initializeCursorPositionFromScreen() {
    // Needed when no event has yet told where the pointer is or which modifiers are down.
    currentModifierFlags_ = pointer_.modifiers();
    if (const auto raw = currentRawViewPointFromScreen()) {
        lastRawViewPoint_ = raw;
        hoverPoint_ = raw;
        if (shared_->isWindowMode) updateHoveredWindow(*raw);
        updateCursor(*raw);
    } else {
        lastRawViewPoint_.reset();
        hoverPoint_.reset();
        hoveredWindow_.reset();
    }
    redraw();
}

void CaptureOverlayViewState::syncFromSharedState() {
    // The mode may have been switched on another display, so zoom, hidden pointer and hovered
    // window left over here are brought in line with it.
    if (shared_->isWindowMode) {
        deactivateHoldZoom(true);
        showSystemCursor();
        updateHoveredWindowAtCurrentMouse();
    } else {
        hoveredWindow_.reset();
    }
    // Also takes the bar away if another display now holds the selection.
    positionActionBar();
    if (hoverPoint_)
        updateCursor(contentToView(*hoverPoint_));
    else if (const auto raw = currentRawViewPointFromScreen())
        updateCursor(*raw);
    redraw();
}

void CaptureOverlayViewState::releasePointer() {
    // Drops the zoom without a warp, unlike deactivateHoldZoom, so the real pointer stays where it
    // is.
    showSystemCursor();
    holdZoomViewport_.reset();
}

// --- hold-to-zoom ---------------------------------------------------------------------------------

void CaptureOverlayViewState::activateHoldZoom() {
    if (shared_->isWindowMode || holdZoomViewport_) return;
    // With no pointer position on this display there is nothing to anchor the zoom to, and it does
    // not start.
    const auto raw = lastRawViewPoint_ ? lastRawViewPoint_ : currentRawViewPointFromScreen();
    if (!raw) return;
    // The effective point is preferred, since precision may have moved it away from the pointer.
    const QPointF content = hoverPoint_.value_or(viewToContent(*raw));
    lastRawViewPoint_ = raw;
    hoverPoint_ = content;
    holdZoomViewport_ = Geometry::ZoomViewport::anchored(
        content, *raw, std::clamp(preferredHoldZoomScale_, Geometry::holdZoomMinScale, Geometry::holdZoomMaxScale),
        bounds());
    hideActionBar();
    redraw();
}

void CaptureOverlayViewState::deactivateHoldZoom(bool warpCursor) {
    if (!holdZoomViewport_) return;
    // Reset first: the warp, the bar and the conversions below all depend on the zoom being gone.
    holdZoomViewport_.reset();
    // A detail seen at (500, 350) while zoomed may lie at (300, 200) in the content; the warp
    // moves the pointer there so that it still points at it. Without a warp the real position is
    // adopted, except in a gesture or with precision held, where the effective point must stand.
    if (warpCursor && hoverPoint_) {
        warpSystemCursor(*hoverPoint_);
    } else if (!gestureRuns() && !isPrecisionHeld()) {
        if (const auto raw = currentRawViewPointFromScreen()) {
            lastRawViewPoint_ = raw;
            hoverPoint_ = raw;
        }
    }
    positionActionBar();
    if (hoverPoint_) updateCursor(contentToView(*hoverPoint_));
    redraw();
}

// --- cursor, hover, action bar ------------------------------------------------------------------

void CaptureOverlayViewState::setCursor(CaptureOverlayCursor cursor) {
    if (cursorShape_ == cursor) return;
    cursorShape_ = cursor;
    redraw();
}

// Takes a view point. The order of the tests is the priority: window mode, a Space pan and the
// action bar each win over the selection beneath.
void CaptureOverlayViewState::updateCursor(QPointF v) {
    if (isSystemCursorHidden_) return;
    if (shared_->isWindowMode) return setCursor(CaptureOverlayCursor::camera);
    if (isSpaceHeldDuringDrag_) return setCursor(CaptureOverlayCursor::closedHand);
    if (actionBarFrame_ && actionBarFrame_->contains(v)) return setCursor(CaptureOverlayCursor::arrow);
    if (shared_->isSelectionLocked && holdsSelection()) {
        const QRectF r = *shared_->selectionRect;
        // Handles come before the interior, matching mouseDown, so the shape announces what a
        // press would do.
        if (const auto handle = SelectionHandles::hitTest(v, contentToView(r))) {
            if (SelectionHandles::movesVerticalEdgeOnly(*handle)) return setCursor(CaptureOverlayCursor::resizeUpDown);
            if (SelectionHandles::movesHorizontalEdgeOnly(*handle)) {
                return setCursor(CaptureOverlayCursor::resizeLeftRight);
            }
            return setCursor(CaptureOverlayCursor::crosshair);
        }
        return setCursor(containsPoint(r, viewToContent(v)) ? CaptureOverlayCursor::openHand
                                                            : CaptureOverlayCursor::crosshair);
    }
    setCursor(CaptureOverlayCursor::crosshair);
}

// Window frames are global, so the point is converted first. The list runs front to back, which
// makes the first hit the window that is on top there. View and content points agree here because
// window mode has no zoom.
void CaptureOverlayViewState::updateHoveredWindow(QPointF viewPoint) {
    const QPointF global = snapshot_.screenFrame.topLeft() + viewPoint;
    hoveredWindow_.reset();
    for (const CapturableWindowInfo& window : shared_->windows) {
        if (containsPoint(window.frame, global)) {
            hoveredWindow_ = window;
            return;
        }
    }
}

// For changes that come without a pointer event, such as a key press; it therefore asks the real
// pointer and updates hoverPoint_ too.
void CaptureOverlayViewState::updateHoveredWindowAtCurrentMouse() {
    const QPointF global = pointer_.globalPosition();
    if (!containsPoint(snapshot_.screenFrame, global)) {
        hoveredWindow_.reset();
        return;
    }
    const QPointF view = global - snapshot_.screenFrame.topLeft();
    hoverPoint_ = clampToView(view);
    updateHoveredWindow(view);
}

void CaptureOverlayViewState::positionActionBar() {
    // Call this after a change of lock, gesture, zoom or owner: it is what brings the bar back
    // once none of them rules it out.
    if (!shared_->isSelectionLocked || gestureRuns() || holdZoomViewport_ || !holdsSelection()) {
        hideActionBar();
        return;
    }
    actionBarFrame_ = Layout::actionBarFrame(*shared_->selectionRect, viewSize());
}

void CaptureOverlayViewState::hideActionBar() { actionBarFrame_.reset(); }

// --- drawing helpers ----------------------------------------------------------------------------

CaptureSelectionGeometry::MagnifierBrightRegion CaptureOverlayViewState::activeMagnifierBrightRegion(QPointF p) const {
    // While drawing, the region follows from where the pointer lies relative to the origin; while
    // resizing, from the handle held. Otherwise the top left is used.
    if (const auto* drawing = std::get_if<CaptureDrag::Drawing>(&dragMode_)) {
        return Geometry::magnifierBrightRegion(drawing->origin, p);
    }
    if (const auto* resizing = std::get_if<CaptureDrag::Resizing>(&dragMode_)) {
        return SelectionHandles::brightRegion(resizing->handle);
    }
    return Geometry::MagnifierBrightRegion::topLeft;
}

std::optional<QString> CaptureOverlayViewState::activePrecisionStatusHint() const {
    // An empty scale stands for no zoom.
    return Layout::precisionStatusHint(
        holdZoomViewport_ ? std::optional<double>(holdZoomViewport_->scale) : std::nullopt, isPrecisionHeld());
}
