#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Three per-row arrays, one per band of the squeezed frame; row 0 is the top row.
using ScrollBands = std::array<std::vector<std::uint64_t>, 3>;
// Per band: (signature, row) of every non-zero signature, sorted, so a match joins two sorted lists.
using ScrollBandIndex = std::array<std::vector<std::pair<std::uint64_t, int>>, 3>;

// Per-row fingerprints of one scroll frame. The indexes are built once with the rows, so a frame
// kept as a reference is never indexed again however often it is matched.
struct ScrollRows {
    ScrollBands bands;
    ScrollBandIndex bandIndex;
    // Empty arrays when contrast words were not asked for.
    ScrollBands contrast;
    ScrollBandIndex contrastIndex;
};

// `seamLast` may be one past the last row (identical and stationary results): a bound, never an index.
struct ScrollMatch {
    int delta = 0;
    int seamFirst = 0;
    int seamLast = 0;

    bool operator==(const ScrollMatch&) const = default;
};
