#include "Views/Common/StudioFonts.h"

#include <QFontDatabase>

namespace StudioFonts {

namespace {

// Sizes are given in the interface's points, which are our logical pixels at 96 dpi; going
// through point sizes keeps fractional sizes and the desktop's font scaling.
QFont sized(QFont font, double size, QFont::Weight weight) {
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

}  // namespace

QFont system(double pointSize, QFont::Weight weight) {
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), pointSize, weight);
}

QFont monospaced(double pointSize, QFont::Weight weight) {
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), pointSize, weight);
}

}  // namespace StudioFonts
