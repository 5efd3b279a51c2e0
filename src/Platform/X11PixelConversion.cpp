#include "Platform/X11PixelConversion.h"

namespace X11PixelConversion {

bool isNativeLayout(int bitsPerPixel, std::uint32_t red, std::uint32_t green, std::uint32_t blue, bool lsbFirst) {
    return bitsPerPixel == 32 && red == 0xff0000u && green == 0xff00u && blue == 0xffu && lsbFirst;
}

QImage toRgba(const std::uint8_t* data, int width, int height, qsizetype stride, bool withAlpha) {
    // The native layout is Qt's (A)RGB32 word; Qt's own converter is vectorised and threaded,
    // several times faster than a plain per-pixel loop (measured on 1920×1080).
    const QImage wrapped(data, width, height, stride,
                         withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return wrapped.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

}  // namespace X11PixelConversion
