/*
 * Answers a single colour or patch query by building a CachedPixelBuffer, asking it once and
 * dropping it; when no buffer can be made, the result is empty. Each call pays for a new buffer.
 */
#include "Engine/ColorSampler.h"

#include "Engine/CachedPixelBuffer.h"

namespace ColorSampler {

std::optional<SampledPixelColor> sample(const QImage& image, QPointF point) {
    const std::optional<CachedPixelBuffer> buffer = CachedPixelBuffer::make(image);
    return buffer ? buffer->sample(point) : std::nullopt;
}

std::optional<QImage> patchImage(const QImage& image, QPointF point, int radius) {
    const std::optional<CachedPixelBuffer> buffer = CachedPixelBuffer::make(image);
    return buffer ? buffer->patchImage(point, radius) : std::nullopt;
}

}  // namespace ColorSampler
