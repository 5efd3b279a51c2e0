/*
 * Computes zoom changes as new values and leaves the old one untouched. Steps start from the
 * effective scale, so zooming while fitted continues from the fitted scale, which is carried along
 * for a later return to fitting.
 */
#include "Models/ZoomState.h"

#include "Models/CanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

ZoomState chosen(const ZoomState& zoom, double scale) { return {scale, false, zoom.fittedScale}; }

}  // namespace

// The tolerance makes a scale such as 1.004 count as 100 %, so toggling from it goes to fitting.
bool ZoomState::isActualSize() const { return !fitToWindow && std::abs(scale - 1) < 0.005; }

ZoomState ZoomState::zoomedIn() const { return chosen(*this, CanvasGeometry::nextZoomIn(effectiveScale())); }

ZoomState ZoomState::zoomedOut() const { return chosen(*this, CanvasGeometry::nextZoomOut(effectiveScale())); }

ZoomState ZoomState::smoothlyZoomed(double factor) const {
    if (!(factor > 0)) return *this;
    return chosen(*this,
                  std::clamp(factor * effectiveScale(), CanvasGeometry::minZoomScale, CanvasGeometry::maxZoomScale));
}

ZoomState ZoomState::toggledActualSizeOrFit() const {
    if (isActualSize()) return {scale, true, fittedScale};
    return chosen(*this, 1);
}
