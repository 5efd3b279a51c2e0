#pragma once

#include "Models/EnumTraits.h"

#include <QString>

// The text formats a sampled colour is shown and copied in; the raw value is the chooser's name.
enum class ColorFormat { hexHash, hexPlain, rgb, rgba, rgbFloat, hsl, swiftUI };

template <>
struct EnumTraits<ColorFormat> {
    static constexpr std::array cases{
        std::pair{ColorFormat::hexHash, "HEX"},
        std::pair{ColorFormat::hexPlain, "HEX 无#"},
        std::pair{ColorFormat::rgb, "RGB"},
        std::pair{ColorFormat::rgba, "RGBA"},
        std::pair{ColorFormat::rgbFloat, "RGB Float"},
        std::pair{ColorFormat::hsl, "HSL"},
        std::pair{ColorFormat::swiftUI, "SwiftUI"},
    };
};

namespace ColorFormats {
// Straight (not premultiplied) channels; the text never depends on the locale.
QString format(ColorFormat format, quint8 r, quint8 g, quint8 b, quint8 a);
}  // namespace ColorFormats
