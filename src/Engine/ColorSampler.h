#pragma once

#include "Models/Editor/SampledPixelColor.h"

#include <QImage>
#include <QPointF>

#include <optional>

// The pixel buffer's colour queries on an image in one call; nothing is kept between calls.
namespace ColorSampler {

std::optional<SampledPixelColor> sample(const QImage& image, QPointF point);
std::optional<QImage> patchImage(const QImage& image, QPointF point, int radius);

}  // namespace ColorSampler
