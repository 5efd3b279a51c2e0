#pragma once

#include <QtGlobal>

// The texture readers' own pixel cap (64 Mi pixels, 256 MiB as RGBA), inside DecoderBudget.
inline constexpr qint64 maxDecodedPixels = 67'108'864;
