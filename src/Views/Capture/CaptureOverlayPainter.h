#pragma once

class CaptureOverlayViewState;
class QPainter;

// Everything the overlay draws above the frozen image: dimming, selection border, handles, size
// label, window highlight and label, crosshair, precision reticle, loupe, hint pill and the action
// bar's shadow. View points, y down.
namespace CaptureOverlayPainter {

void paint(QPainter& painter, const CaptureOverlayViewState& state);

}  // namespace CaptureOverlayPainter
