#pragma once

#include <QByteArray>

// QtSvg draws <image> elements by itself: it opens a referenced file by name (a FIFO blocks it, a
// device feeds it) and decodes inline data with every Qt reader (compressed SVG among them) and no
// budget. A drawing goes to QtSvg only when each image in it is inline data of an accepted raster
// format, all of them together inside DecoderBudget.
namespace SvgEmbeddedImages {

// False also for text that is not well-formed XML.
bool areSafe(const QByteArray& svgText);

}  // namespace SvgEmbeddedImages
