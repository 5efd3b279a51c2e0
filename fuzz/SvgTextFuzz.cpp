// The checks in front of QtSvg: capped inflating of compressed text and the scan of the drawing's
// <image> elements.
#include "FuzzInput.h"
#include "Platform/Images/Gzip.h"
#include "Platform/Images/SvgEmbeddedImages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzInput(data, size).all().toByteArray();
    // Never past the cap, and text that fits comes out the same under a larger one.
    constexpr qint64 cap = 1 << 16;
    if (const auto inflated = Gzip::inflate(bytes, cap)) {
        if (inflated->size() > cap || Gzip::inflate(bytes, 4 * cap) != inflated) __builtin_trap();
    }
    (void)SvgEmbeddedImages::areSafe(bytes);
    return 0;
}
