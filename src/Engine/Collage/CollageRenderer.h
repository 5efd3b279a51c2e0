#pragma once

#include "Models/Collage/CollageCellContent.h"
#include "Models/Collage/CollageLayoutGraph.h"
#include "Models/Collage/CollageSettings.h"
#include "Platform/Images/ImageResampler.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;
class QRegion;
class CollageOrientationCache;

// Draws collages: the editing preview from thumbnails and the export from full images, with one routine.
namespace CollageRenderer {

using Cells = QMap<int, CollageCellContent>;

// One filled outline of a collage, in drawing order: a cell, or (no cell index) the ring of
// background that cuts an overlay free from the cells beneath.
struct Shape {
    QPainterPath outline;
    std::optional<int> cellIndex;
    // Drawn over other shapes (an overlay and the ring around it); the others never overlap.
    bool overDrawn = false;
};

// The shapes of the layout over (0, 0, canvasWidth, canvasHeight), in top-left coordinates.
QList<Shape> shapes(const CollageLayoutGraph& layout, double canvasWidth, double canvasHeight, double margin,
                    double spacing, double cornerRadius);

// Every device pixel the shape's antialiased fill can touch.
QRect shapeBounds(const Shape& shape);

// Fills the canvas with the background and draws the shapes over it. With `only`, the painter is
// clipped to it and shapes that do not reach it are skipped: the pixels there come out as in a
// whole drawing, the others stay as they were.
void drawShapes(QPainter& painter, const QList<Shape>& shapes, const QRectF& canvas, const Cells& cells,
                const RGBAColor& background, bool useThumbnails, bool drawEmptyPlaceholders,
                CollageOrientationCache* cache, const QRegion* only = nullptr);

// Draws the whole collage over (0, 0, canvasWidth, canvasHeight) in top-left coordinates. A cache
// turns and mirrors each picture once instead of on every draw.
void drawCollage(QPainter& painter, const CollageLayoutGraph& layout, const Cells& cells, double canvasWidth,
                 double canvasHeight, double margin, double spacing, double cornerRadius, const RGBAColor& background,
                 bool useThumbnails, bool drawEmptyPlaceholders, CollageOrientationCache* cache = nullptr);

// The scale a render uses for a requested factor: never enlarged, never below 0.05.
double renderScale(double scaleFactor);
// The size of the bitmap a render at that scale makes.
QSize renderSize(const CollageSettings& settings, double scale);

// A new bitmap at a reduced scale (never enlarged, never below 0.05); placeholders with thumbnails.
// A preview (thumbnails) comes in the painter's format, a full render in the bitmap convention.
// None when the bitmap cannot be made.
std::optional<QImage> render(const CollageLayoutGraph& layout, const Cells& cells, const CollageSettings& settings,
                             bool useThumbnails, double scaleFactor, CollageOrientationCache* cache = nullptr);

// Where an image lies relative to a box at the origin: filling it, scaled by zoom (1…4) and moved by
// the offsets (−1…1 of the overflow; +1 puts the low edge on the box's low edge).
QRectF imageDrawRect(QSizeF imageSize, QSizeF box, double zoom, double offsetX, double offsetY);

// The canvas less its margin; the margin takes at most 40 % of the shorter side, the rest is at least 4 × 4.
QRectF contentRect(double canvasWidth, double canvasHeight, double margin);

}  // namespace CollageRenderer
