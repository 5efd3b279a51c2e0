#pragma once

#include "Models/Capture/ScrollRows.h"

#include <QImage>

#include <optional>

// Row fingerprints of scroll frames and the offset between two frames of the same size.
namespace ScrollRowMatcher {

// Squeezes the frame to 72 columns and fingerprints bands 4–24, 25–45 and 46–66 of every row.
// None for a frame without rows.
std::optional<ScrollRows> makeRows(const QImage& frame, bool includeContrast);

// `reference` lies at a known place; the result says where `frame` lies against it. Band signatures
// first; contrast words only when those fail and both frames carry them.
std::optional<ScrollMatch> match(const ScrollRows& reference, const ScrollRows& frame);

// The matcher proper, for band signatures and contrast words alike.
std::optional<ScrollMatch> matchBands(const ScrollBands& reference, const ScrollBandIndex& referenceIndex,
                                      const ScrollBands& frame, const ScrollBandIndex& frameIndex);

}  // namespace ScrollRowMatcher
