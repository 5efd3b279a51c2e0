/*
 * Builds a pixel buffer for this single scan and returns no measurement when the buffer cannot be
 * made.
 */
#include "Engine/Editor/SmartRulerEngine.h"

#include "Engine/CachedPixelBuffer.h"

namespace SmartRulerEngine {

std::optional<SmartRulerMeasurement> detectEdges(const QImage& image, QPointF point, double sensitivity) {
    const std::optional<CachedPixelBuffer> buffer = CachedPixelBuffer::make(image);
    return buffer ? buffer->detectSmartRulerEdges(point, sensitivity) : std::nullopt;
}

}  // namespace SmartRulerEngine
