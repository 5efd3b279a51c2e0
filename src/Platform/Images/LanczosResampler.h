#pragma once

#include <QImage>

// Lanczos-3 resizing in fixed point: weights of 14 bits precomputed per output row and column, rows
// first into 16-bit intermediate samples, then columns, vectorised for the processor at hand.
namespace LanczosResampler {

// Resizes `source` (Format_RGBA8888_Premultiplied) into `result` (the same format, its size the
// target). The kernel's support widens with the shrink factor, so every source pixel counts; taps
// past the border are dropped and the rest renormalised. Colours are held at or below their alpha.
void resize(const QImage& source, QImage& result);

}  // namespace LanczosResampler
