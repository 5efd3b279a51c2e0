#pragma once

#include <QImage>
#include <QRgb>

// Colour at the edges of text drawn with sub-pixel smoothing: the red, green and blue of a pixel
// cover the glyph at three places side by side, so grey text gets reddish and bluish fringes. Over
// three neighbouring pixels the coverage evens out, and the colour with it; coloured ink keeps its
// hue however it is averaged.
namespace SubpixelFringe {

// Whether the pixel at (x, y) of an image in the bitmap convention (bytes R, G, B, A) owes its colour
// to sub-pixel smoothing alone: averaged with its left and right neighbours, little colour remains
// against how far the average lies from `ground`.
bool isFringe(const QImage& image, int x, int y, QRgb ground);

}  // namespace SubpixelFringe
