#pragma once

#include "Engine/CachedPixelBuffer.h"

#include <QByteArray>
#include <QRectF>
#include <QRegion>

#include <optional>

class CaptureOverlayViewState;
class QPainter;

// Everything the overlay draws: the dimmed frozen image, selection border, handles, size
// label, window highlight and label, crosshair, precision reticle, loupe, hint pill and the action
// bar's shadow. View points, y down.
namespace CaptureOverlayPainter {

// The frozen image's pixels for the loupe: made by the first loupe a view draws, then kept.
struct LoupePixels {
    std::optional<CachedPixelBuffer> buffer;
    bool made = false;
    const CachedPixelBuffer* of(const QImage& image);
};

// How the frozen image lies under the current picture: the black's opacity over it outside the
// bright part (the selection or the hovered window, view points), and whether it is zoomed.
struct Backdrop {
    double dim = 0;
    QRectF bright;
    bool zoomed = false;
    bool operator==(const Backdrop&) const = default;
};
Backdrop backdrop(const CaptureOverlayViewState& state);

// The frozen image with the dimming of the current picture.
void paintBackdrop(QPainter& painter, const CaptureOverlayViewState& state);
// Everything above it.
void paint(QPainter& painter, const CaptureOverlayViewState& state, LoupePixels& loupePixels);

// What a picture can differ in from the plain dimmed image, for repainting only what changed:
// the bright part, its border, handles and labels, the crosshair, loupe, reticle, hint and bar.
// Pictures of different kinds (window mode, zoom, with or without a selection here) differ
// everywhere: their `kind` tells them apart.
struct Damage {
    QRegion region;
    QByteArray kind;
};
Damage damage(const CaptureOverlayViewState& state);
// Everything drawn above the backdrop (the damage and the window highlight): elsewhere the picture
// is the backdrop alone.
QRegion drawnAbove(const CaptureOverlayViewState& state);

}  // namespace CaptureOverlayPainter
