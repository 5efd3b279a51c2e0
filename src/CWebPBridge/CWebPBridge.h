#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Encodes tightly packed, non-premultiplied RGBA. Returns the byte count of *output (0 on failure,
// in which case *output is untouched or null). Free the result with korvane_webp_free.
size_t korvane_webp_encode_rgba(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, int lossless,
                                uint8_t** output, float quality);

void korvane_webp_free(uint8_t* output);

#ifdef __cplusplus
}
#endif
