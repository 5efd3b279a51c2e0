#include "Platform/Recognition/Steps/DropEndMarksWithoutInk.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// Anti-aliasing carries a character's ink a pixel past the engine's box.
constexpr int blur = 1;

}  // namespace

void dropEndMarksWithoutInk(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    if (symbols.size() < 2 || symbols.back().text.size() != 1 || !symbols.back().text.front().isPunct()) return;
    const LineSymbol& before = symbols[symbols.size() - 2];
    // After Latin only a full-width mark: a stop there may be a faint dot of its own.
    const bool fullWidth = symbols.back().text.front().unicode() >= 0x2E80;
    if (!SymbolKinds::isIdeograph(before.text) && !(fullWidth && SymbolKinds::isLetterOrDigit(before))) return;
    // Ink of its own: apart from the character's (the engine's box of that may reach over it), or
    // touching it (吗？ at 13 px) and reaching past the character's box.
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(line);
    if (!runs.empty() && runs.back().first <= before.box.center().x() &&
        runs.back().second <= before.box.right() + blur) {
        symbols.pop_back();
    }
}

}  // namespace CorrectionSteps
