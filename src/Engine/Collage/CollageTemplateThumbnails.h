#pragma once

#include "Models/Collage/CollageTemplate.h"

#include <QImage>

// The schematic pictures of the template grid: 136 × 104 pixels, cells and overlay shapes without
// images, in fixed colours. Drawn once per template and selection state, then kept for the run.
namespace CollageTemplateThumbnails {

constexpr int pixelWidth = 136;
constexpr int pixelHeight = 104;

// From the process-wide cache (safe from any thread), drawing it first when absent.
QImage image(const CollageTemplate& chosen, bool selected);
// Drawn afresh, without the cache; a null image when the bitmap cannot be made.
QImage render(const CollageTemplate& chosen, bool selected);

}  // namespace CollageTemplateThumbnails
