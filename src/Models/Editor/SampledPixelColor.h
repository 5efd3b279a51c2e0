#pragma once

#include "Models/Editor/ColorFormat.h"
#include "Models/RGBAColor.h"

// One pixel read under the pointer: straight channels and where it was read (0, 0 = top left).
struct SampledPixelColor {
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    quint8 a = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const SampledPixelColor&, const SampledPixelColor&) = default;

    RGBAColor rgbaColor() const { return {r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }
    QString formatted(ColorFormat format) const { return ColorFormats::format(format, r, g, b, a); }
};
