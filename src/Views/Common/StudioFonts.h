#pragma once

#include <QFont>

// The system font at a point size and weight, and its monospaced counterpart, as the kit's
// controls name them.
namespace StudioFonts {

QFont system(double pointSize, QFont::Weight weight = QFont::Normal);
QFont monospaced(double pointSize, QFont::Weight weight = QFont::Normal);

}  // namespace StudioFonts
