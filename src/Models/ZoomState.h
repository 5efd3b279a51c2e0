#pragma once

// A page's zoom: a chosen scale, or fitting the viewport at the scale the view measured for it.
// Scale 1 = one image pixel per logical pixel. The steps go along CanvasGeometry's ladder.
struct ZoomState {
    double scale = 1;
    bool fitToWindow = true;
    double fittedScale = 1;

    double effectiveScale() const { return fitToWindow ? fittedScale : scale; }
    // At 100 % by choice, not by fitting.
    bool isActualSize() const;

    // The ladder's next step above or below the scale shown now.
    ZoomState zoomedIn() const;
    ZoomState zoomedOut() const;
    // The scale shown now times `factor`, within the ladder's ends; a factor that is not above 0
    // (NaN included) changes nothing.
    ZoomState smoothlyZoomed(double factor) const;
    // Fitting → 100 %, 100 % → fitting, any other scale → 100 %.
    ZoomState toggledActualSizeOrFit() const;

    friend bool operator==(const ZoomState&, const ZoomState&) = default;
};
