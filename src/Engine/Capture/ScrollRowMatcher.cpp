/*
 * Finds how far one scroll frame has moved against another by comparing short codes computed for
 * three vertical bands of every row. Changed rows that carry the same code in both frames vote for
 * an offset, and a clear winner is then checked row by row across the overlap. With too few votes
 * the frames are tested for standing still instead. Colour codes are tried first; codes built from
 * brightness steps can follow when those fail.
 */
#include "Engine/Capture/ScrollRowMatcher.h"

#include "Engine/ImageIOHelper.h"

#include <algorithm>
#include <cstdlib>

namespace ScrollRowMatcher {

namespace {

constexpr int squeezedWidth = 72;
constexpr int bandWidth = 21;
constexpr std::array<int, 3> bandStart = {4, 25, 46};
constexpr std::uint64_t fnvBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
// Lists of this many rows mark a signature too common to place anything.
constexpr std::size_t commonListLength = 13;
constexpr int minimumVotes = 8;

struct BandPixel {
    std::uint8_t r, g, b;
};

// Dropping the low three bits lets colour noise within one step of 8 keep the same code. 0 marks a
// band with nothing to match, one whose values span at most 12 over all channels together: greys
// from 240 to 250 give 0, while solid pure red spans 255 and keeps its hash.
std::uint64_t signature(const BandPixel* pixels) {
    std::uint64_t hash = fnvBasis;
    int low = 255;
    int high = 0;
    for (int i = 0; i < bandWidth; ++i) {
        for (const int value : {pixels[i].r, pixels[i].g, pixels[i].b}) {
            low = std::min(low, value);
            high = std::max(high, value);
            hash = (hash ^ std::uint64_t(value >> 3)) * fnvPrime;
        }
    }
    return high - low <= 12 ? 0 : hash;
}

// Packs 20 two-bit steps between neighbouring pixels: brightness 100 to 120 gives 1, 120 to 100
// gives 2, and a change of at most 8 gives 0. Only differences count, so an evenly brightened row
// tends to keep its word. Here too 0 means there is nothing to match.
std::uint64_t contrastWord(const BandPixel* pixels) {
    std::uint64_t word = 0;
    int left = (pixels[0].r + 2 * pixels[0].g + pixels[0].b) >> 2;
    for (int i = 1; i < bandWidth; ++i) {
        const int right = (pixels[i].r + 2 * pixels[i].g + pixels[i].b) >> 2;
        const int d = right - left;
        word = word << 2 | (d > 8 ? 1U : d < -8 ? 2U : 0U);
        left = right;
    }
    return word;
}

ScrollBandIndex indexOf(const ScrollBands& bands) {
    ScrollBandIndex index;
    for (std::size_t j = 0; j < 3; ++j) {
        for (int row = 0; row < int(bands[j].size()); ++row) {
            // Rows coded 0 are left out of the index, so they cast no votes.
            if (bands[j][row] != 0) index[j].emplace_back(bands[j][row], row);
        }
        std::ranges::sort(index[j]);
    }
    return index;
}

// Every row of `frame` that changed at its place votes for u − l, for each reference row u with its
// signature, when the signature is listed at most 12 times and row u changed as well. The two lists
// are sorted, so one merge pass replaces a hash lookup per row.
void vote(const ScrollBands& reference, const ScrollBandIndex& referenceIndex, const ScrollBands& frame,
          const ScrollBandIndex& frameIndex, int maxDelta, std::vector<int>& votes) {
    for (std::size_t j = 0; j < 3; ++j) {
        const auto& ref = referenceIndex[j];
        const auto& fr = frameIndex[j];
        std::size_t a = 0;
        std::size_t b = 0;
        while (a < ref.size() && b < fr.size()) {
            if (ref[a].first < fr[b].first) {
                ++a;
                continue;
            }
            if (fr[b].first < ref[a].first) {
                ++b;
                continue;
            }
            const std::uint64_t s = ref[a].first;
            std::size_t aEnd = a;
            while (aEnd < ref.size() && ref[aEnd].first == s) ++aEnd;
            std::size_t bEnd = b;
            while (bEnd < fr.size() && fr[bEnd].first == s) ++bEnd;
            if (aEnd - a < commonListLength) {
                for (std::size_t k = b; k < bEnd; ++k) {
                    const int l = fr[k].second;
                    // A row that looks the same at its own place, such as one in a fixed header,
                    // says nothing about scrolling. This also means that offset 0 gets no votes.
                    if (frame[j][l] == reference[j][l]) continue;
                    for (std::size_t i = a; i < aEnd; ++i) {
                        const int u = ref[i].second;
                        const int delta = u - l;
                        // Content from reference row 100 that now sits at frame row 70 votes for
                        // 30. Adding maxDelta turns negative offsets into valid indices.
                        if (std::abs(delta) <= maxDelta && reference[j][u] != frame[j][u]) ++votes[delta + maxDelta];
                    }
                }
            }
            a = aEnd;
            b = bEnd;
        }
    }
}

std::optional<ScrollMatch> verify(const ScrollBands& reference, const ScrollBands& frame, int n, int delta) {
    // Only the overlap is compared. With n = 100, an offset of 30 sets frame rows 0 to 69 against
    // reference rows 30 to 99, and -30 sets 30 to 99 against 0 to 69.
    const int from = std::max(0, -delta);
    const int to = std::min(n, n - delta);
    if (from >= to) return std::nullopt;
    int changed = 0;
    int matched = 0;
    int firstChanged = -1;
    int lastChanged = -1;
    int firstMatched = -1;
    int lastMatched = -1;
    for (int m = from; m < to; ++m) {
        const int f = m + delta;
        bool rowChanged = false;
        bool rowMatched = false;
        for (std::size_t j = 0; j < 3; ++j) {
            const auto& ref = reference[j];
            const auto& fr = frame[j];
            if (ref[m] == fr[m] || ref[f] == fr[f]) continue;
            if (ref[f] == 0 && fr[m] == 0) continue;
            rowChanged = true;
            if (ref[f] == fr[m]) rowMatched = true;
        }
        if (rowChanged) {
            ++changed;
            if (firstChanged < 0) firstChanged = m;
            lastChanged = m;
        }
        if (rowMatched) {
            ++matched;
            if (firstMatched < 0) firstMatched = m;
            lastMatched = m;
        }
    }
    if (matched < 6) return std::nullopt;
    const int changedSpan = lastChanged - firstChanged;
    const int matchedSpan = lastMatched - firstMatched;
    // The matches must not huddle in one spot: when the changed rows span 200, the matched ones
    // must span at least 50.
    if (changedSpan <= 19 ? matchedSpan < 5 : matchedSpan < changedSpan / 4) return std::nullopt;
    // More than half of the changed rows must match, so 20 changed rows need 11 matches.
    if (changed >= 2 * matched) return std::nullopt;
    return ScrollMatch{delta, firstMatched + delta, lastMatched + delta};
}

// Accepts no movement when little has changed, as with a blinking cursor: at least 8 rows are
// equal, they make up four fifths of the rows compared, and each quarter of the height holds one.
// Rows coded 0 in every band of both frames are not counted.
std::optional<ScrollMatch> stationary(const ScrollBands& reference, const ScrollBands& frame, int n) {
    if (n == 0) return std::nullopt;
    int compared = 0;
    int equal = 0;
    std::array<bool, 4> quarters{};
    for (int r = 0; r < n; ++r) {
        bool any = false;
        bool same = true;
        for (std::size_t j = 0; j < 3; ++j) {
            if (reference[j][r] == 0 && frame[j][r] == 0) continue;
            any = true;
            same = same && reference[j][r] == frame[j][r];
        }
        if (!any) continue;
        ++compared;
        if (same) {
            ++equal;
            quarters[std::size_t(std::int64_t(4) * r / n)] = true;
        }
    }
    const bool spread = std::ranges::all_of(quarters, [](bool hit) { return hit; });
    if (equal >= 8 && 5 * equal >= 4 * compared && spread) return ScrollMatch{0, 0, n};
    return std::nullopt;
}

}  // namespace

std::optional<ScrollRows> makeRows(const QImage& frame, bool includeContrast) {
    const int height = frame.height();
    const int width = frame.width();
    if (height < 1 || width < 1) return std::nullopt;
    const QImage image =
        frame.format() == ImageIOHelper::bitmapFormat ? frame : frame.convertToFormat(ImageIOHelper::bitmapFormat);
    if (image.isNull()) return std::nullopt;
    // Nearest source column of each squeezed column that a band reads.
    std::array<int, squeezedWidth> sourceColumn{};
    for (int c = 0; c < squeezedWidth; ++c) {
        // Reads the middle of each squeezed column: at width 1440, column 0 takes pixel 10 and
        // column 71 takes pixel 1430.
        sourceColumn[std::size_t(c)] = int((std::int64_t(2 * c + 1) * width) / (2 * squeezedWidth));
    }
    ScrollRows rows;
    for (std::size_t j = 0; j < 3; ++j) {
        rows.bands[j].resize(std::size_t(height));
        if (includeContrast) rows.contrast[j].resize(std::size_t(height));
    }
    std::array<BandPixel, squeezedWidth> line{};
    for (int y = 0; y < height; ++y) {
        const uchar* bits = image.constScanLine(y);
        for (int c = bandStart[0]; c < bandStart[2] + bandWidth; ++c) {
            const uchar* pixel = bits + std::ptrdiff_t(sourceColumn[std::size_t(c)]) * 4;
            line[std::size_t(c)] = {pixel[0], pixel[1], pixel[2]};
        }
        for (std::size_t j = 0; j < 3; ++j) {
            const BandPixel* band = line.data() + bandStart[j];
            if (includeContrast) rows.contrast[j][std::size_t(y)] = contrastWord(band);
            rows.bands[j][std::size_t(y)] = signature(band);
        }
    }
    rows.bandIndex = indexOf(rows.bands);
    if (includeContrast) rows.contrastIndex = indexOf(rows.contrast);
    return rows;
}

std::optional<ScrollMatch> matchBands(const ScrollBands& reference, const ScrollBandIndex& referenceIndex,
                                      const ScrollBands& frame, const ScrollBandIndex& frameIndex) {
    const int n = int(reference[0].size());
    if (reference == frame) return ScrollMatch{0, 0, n};
    // Offsets that leave less than about a quarter of the frame overlapping are not considered;
    // 800 rows allow 600 either way.
    const int maxDelta = 3 * n / 4;
    std::vector<int> votes(std::size_t(2 * maxDelta + 1), 0);
    vote(reference, referenceIndex, frame, frameIndex, maxDelta, votes);
    int winner = -1;
    int best = 0;
    int second = 0;
    for (int i = 0; i < int(votes.size()); ++i) {
        const int count = votes[std::size_t(i)];
        if (count > best) {
            second = best;
            best = count;
            winner = i;
        } else if (count > second) {
            second = count;
        }
    }
    if (best < minimumVotes) return stationary(reference, frame, n);
    // A close runner-up means the offset is ambiguous, as with evenly repeating rows: 40 votes
    // against 30 are refused, 40 against 29 go on to be verified.
    if (second > 0 && 4 * second >= 3 * best) return std::nullopt;
    return verify(reference, frame, n, winner - maxDelta);
}

std::optional<ScrollMatch> match(const ScrollRows& reference, const ScrollRows& frame) {
    if (auto found = matchBands(reference.bands, reference.bandIndex, frame.bands, frame.bandIndex)) return found;
    const bool carryContrast = !reference.contrast[0].empty() && !frame.contrast[0].empty();
    const bool referenceHasEdges = std::ranges::any_of(reference.contrast, [](const auto& words) {
        return std::ranges::any_of(words, [](std::uint64_t word) { return word != 0; });
    });
    // Without any edge in the reference, two featureless frames would have equal words and pass as
    // an exact match at offset 0.
    if (!carryContrast || !referenceHasEdges) return std::nullopt;
    return matchBands(reference.contrast, reference.contrastIndex, frame.contrast, frame.contrastIndex);
}

}  // namespace ScrollRowMatcher
