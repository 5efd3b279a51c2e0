#pragma once

#include <QFont>

class QPaintDevice;

// The four typefaces annotations are drawn with, and the Linux fonts that stand in for them.
// Measuring and drawing both take their fonts from here, so a text box is measured with the very
// font it is drawn in.
enum class AnnotationTypeface {
    pingFangRegular,   // Noto Sans CJK SC
    pingFangSemibold,  // Noto Sans CJK SC, semibold weight
    helveticaBold,     // Liberation Sans Bold
    menloBold,         // DejaVu Sans Mono Bold
};

namespace AnnotationFonts {

// A font whose em is `pixelSize` units of `device` (QFont::setPixelSize takes whole pixels only, so
// the size goes through the device's resolution). Unhinted, so widths scale with the size.
QFont font(AnnotationTypeface face, double pixelSize, const QPaintDevice& device);

// A small device at 72 dpi, on which one font point is one pixel: what measuring uses.
const QPaintDevice& measuringDevice();

}  // namespace AnnotationFonts
