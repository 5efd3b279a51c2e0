#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The pan of the zoom-and-pan canvas: how far the content's centre is moved from the viewport's
// centre (x right, y down), kept within the pan limits, scaled along when the display size
// changes so the point under the viewport's centre stays put.
struct CanvasPanModel {
    QPointF panOffset;
    QSizeF lastDisplaySize;

    struct Geometry {
        QSizeF viewportSize;
        QSizeF displaySize;
        bool isFitToWindow = true;
        double edgePadding = 20;
    };

    static QSizeF limit(const Geometry& g);
    static bool canPan(const Geometry& g);
    QPointF effectiveOffset(const Geometry& g) const;

    // Returns whether the offset was stored (changes of 0.05 point or less are dropped).
    bool applyDelta(double dx, double dy, const Geometry& g);
    void reset() { panOffset = {}; }
    void displaySizeChanged(QSizeF oldSize, const Geometry& g);
    void viewportChanged(const Geometry& g);
};

// The two thin scroll indicators shown while panning.
namespace PanIndicatorGeometry {

inline constexpr double inset = 6;
inline constexpr double thickness = 4.5;
inline constexpr double minimumThumb = 28;
inline constexpr double gap = 10;

std::optional<QRectF> horizontalThumb(QSizeF viewport, QSizeF display, QPointF pan, QSizeF limit, double edgePadding);
std::optional<QRectF> verticalThumb(QSizeF viewport, QSizeF display, QPointF pan, QSizeF limit, double edgePadding);
// Track length of the horizontal indicator (for checks).
double horizontalTrack(QSizeF viewport, QSizeF limit);

}  // namespace PanIndicatorGeometry
