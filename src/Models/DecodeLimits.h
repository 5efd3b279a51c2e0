#pragma once

#include <QtGlobal>

// No reader of untrusted texture or document data produces a bitmap with more pixels than this
// (64 Mi pixels, 256 MiB as RGBA).
inline constexpr qint64 maxDecodedPixels = 67'108'864;
