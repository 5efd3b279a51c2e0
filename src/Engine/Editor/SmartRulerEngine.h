#pragma once

#include "Models/Editor/SmartRulerMeasurement.h"

#include <QImage>
#include <QPointF>

#include <optional>

// The smart ruler's edge scan on an image in one call; nothing is kept between calls.
namespace SmartRulerEngine {

std::optional<SmartRulerMeasurement> detectEdges(const QImage& image, QPointF point, double sensitivity);

}  // namespace SmartRulerEngine
