/*
 * Checks the arguments, then has libwebp encode RGBA pixels in one call; the buffer it allocates
 * goes back through korvane_webp_free.
 */
#include "CWebPBridge/CWebPBridge.h"

#include <webp/encode.h>

size_t korvane_webp_encode_rgba(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride,
                                int lossless, uint8_t** output, float quality) {
    /* Compared in 64 bits because 4 * width can overflow 32; a negative stride fails here too. */
    if (width < 1 || height < 1 || pixels == NULL || output == NULL || (int64_t)stride < 4 * (int64_t)width) {
        return 0;
    }
    *output = NULL;
    if (lossless) return WebPEncodeLosslessRGBA(pixels, width, height, stride, output);
    const float clamped = quality < 0.0f ? 0.0f : (quality > 100.0f ? 100.0f : quality);
    return WebPEncodeRGBA(pixels, width, height, stride, clamped, output);
}

void korvane_webp_free(uint8_t* output) {
    if (output != NULL) WebPFree(output);
}
