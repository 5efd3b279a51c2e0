#pragma once

#include "Models/Editor/AnnotationItem.h"
#include "Models/Editor/AnnotationStyles.h"
#include "Models/Editor/BackdropConfig.h"
#include "Models/RGBAColor.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <optional>
#include <vector>

class QPainter;

// The stateless renderer of the editor: base image, backdrop, pixel effects and annotations into
// one bitmap. Every painter it draws with is in canvas pixels (origin top left, y down); annotations
// are in image pixels and shift by imageRect's origin. Bitmaps follow ImageIOHelper's convention.
namespace AnnotationCompositor {

struct CanvasLayout {
    QSizeF canvasSize;  // the whole output: backdrop padding and aspect widening included
    QRectF imageRect;   // where the base image lies on the canvas; always the image's size

    // Exact: Qt's own comparisons of sizes and rectangles are fuzzy.
    friend bool operator==(const CanvasLayout& a, const CanvasLayout& b) {
        return a.canvasSize.width() == b.canvasSize.width() && a.canvasSize.height() == b.canvasSize.height() &&
               a.imageRect.x() == b.imageRect.x() && a.imageRect.y() == b.imageRect.y() &&
               a.imageRect.width() == b.imageRect.width() && a.imageRect.height() == b.imageRect.height();
    }
};

// The image centred on a canvas padded by the backdrop and widened (never narrowed) to its aspect.
CanvasLayout canvasLayout(QSizeF baseSize, const BackdropConfig& backdrop);

// First raster pass: backdrop, image and the blurErase regions of the list (every region reads the
// untouched base). None for an empty image.
std::optional<QImage> renderBackdropAndPixelEffects(const QImage& baseImage,
                                                    const std::vector<AnnotationItem>& annotations,
                                                    const BackdropConfig& backdrop);

// One pixel-effect region: `baseRect` in image pixels of `baseImage` (in the bitmap convention),
// `targetRect` the same region where the painter should show it. Regions below 2 × 2 pixels inside
// the image are skipped.
void drawBlurErase(QPainter& painter, const QImage& baseImage, const QRectF& baseRect, const QRectF& targetRect,
                   BlurEraseMode mode, double strength);

// A colour field for the region, blended from the pixels just outside its corners; none when the
// surroundings cannot be read.
std::optional<QImage> renderSmartErasePatch(const QImage& image, const QRectF& rect);

// Per-channel median of the raw bytes around the rectangle; white when the image cannot be read.
RGBAColor sampleSurroundingDominantColor(const QImage& image, const QRectF& rect);

// Every vector annotation over a raster that already holds backdrop, image and pixel effects, in
// passes: spotlight dimming, highlighters, magnifier links, then the rest in list order. Magnifiers
// enlarge `magnifierSource` (canvas-sized; a null image draws only source outlines). The hidden
// annotation (the text being edited) is left out of every pass. The painter's state is kept.
void drawAnnotations(QPainter& painter, const std::vector<AnnotationItem>& annotations, const CanvasLayout& layout,
                     const QImage& magnifierSource, double spotlightDimOpacity,
                     std::optional<QUuid> hiddenAnnotationID = std::nullopt);

// The finished picture: backdrop and effects, then the annotations with that raster as the
// magnifiers' source. None only for an empty image.
std::optional<QImage> renderComposite(const QImage& baseImage, const std::vector<AnnotationItem>& annotations,
                                      const BackdropConfig& backdrop, double spotlightDimOpacity);
// The same without a backdrop, at the image's own size: the flattened base of geometry operations.
std::optional<QImage> renderBaseWithAnnotations(const QImage& baseImage, const std::vector<AnnotationItem>& annotations,
                                                double spotlightDimOpacity);

// The blue outline of the annotation under the pointer or selected; `viewScale` is screen points per
// image pixel, so the lines keep their width on screen at any zoom.
void drawHoverHighlight(QPainter& painter, const AnnotationItem& item, const CanvasLayout& layout, double viewScale);

}  // namespace AnnotationCompositor
