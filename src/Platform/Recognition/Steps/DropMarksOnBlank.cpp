#include "Platform/Recognition/Steps/DropMarksOnBlank.h"

#include "Platform/Recognition/GlyphComparison.h"

#include <algorithm>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// Lighter than the ink the other steps count: a small stop's faint anti-aliased pixels are still a
// mark of its own.
constexpr int faintInk = 208;
// Anti-aliasing carries a character's ink a pixel past the engine's box.
constexpr int blur = 1;

// Whether no pixel of the columns [from, to] of the line is darker than the ground.
bool blank(const QImage& line, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, line.width() - 1);
    for (int y = 0; y < line.height(); ++y) {
        const uchar* row = line.constScanLine(y);
        if (std::any_of(row + from, row + to + 1, [](uchar v) { return v < faintInk; })) return false;
    }
    return true;
}

}  // namespace

void dropMarksOnBlank(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const int em = GlyphComparison::inkHeight(piece.image);
    for (size_t i = 1; i + 1 < symbols.size();) {
        const LineSymbol& mark = symbols[i];
        const int from = symbols[i - 1].box.right() + 1 + blur, to = symbols[i + 1].box.left() - 1 - blur;
        // Read apart from both neighbours, on a blank a square wide at least: the blank of a tab or of
        // columns set apart, not the narrow room the engine's boxes leave around a mark of its own.
        if (mark.text.size() != 1 || !mark.text.front().isPunct() || !mark.spaceBefore || !symbols[i + 1].spaceBefore ||
            to - from + 1 < em || !blank(piece.image, from, to)) {
            ++i;
            continue;
        }
        symbols.erase(symbols.begin() + long(i));
    }
}

}  // namespace CorrectionSteps
