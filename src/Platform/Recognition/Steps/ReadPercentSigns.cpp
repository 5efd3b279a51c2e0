#include "Platform/Recognition/Steps/ReadPercentSigns.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/ScreenFonts.h"

#include <QFont>
#include <QList>

#include <cmath>

namespace CorrectionSteps {
namespace {

// Thresholds, each with the reason for its value.
// The sign's glyph fits its own mark under 0.2 in the screen fonts (as for the step dropping
// readings inside symbols); digits run together fit it worse.
constexpr double fitsWell = 0.2;

bool isDigit(const LineSymbol& s) {
    return s.text.size() == 1 && s.text.front().isDigit() && s.text.front().unicode() < 0x80;
}

// The least difference of "%" over the columns around the box, each font's sign as wide as its glyph
// at the ink's height; the ink it fits best in `found`.
double percentFit(const QImage& line, const QRect& box, QRect& found) {
    const QRect near = GlyphComparison::inkIn(line, QRect(box.left(), 0, box.width(), line.height())).ink;
    if (near.isEmpty()) return 1.0;
    double best = 1.0;
    for (const QFont& font : ScreenFonts::latin()) {
        const int width = int(std::lround(GlyphComparison::aspectOf(QStringLiteral("%"), font) * near.height()));
        if (width <= 0) continue;
        for (int x = box.left() - width / 2; x <= box.left() + width / 2; ++x) {
            const GlyphComparison::Mark mark =
                GlyphComparison::inkIn(line, QRect(x, near.top(), width + 1, near.height()));
            const double d = GlyphComparison::proportionateDifference(mark, QStringLiteral("%"), {font});
            if (d < best) {
                best = d;
                found = mark.ink;
            }
        }
    }
    return best;
}

}  // namespace

void readPercentSigns(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    // The rings of a percent sign read as these.
    static const QString rings = QStringLiteral("0689");
    const QList<QFont>& fonts = ScreenFonts::latin();
    for (size_t end = 1; end < symbols.size() + 1; ++end) {
        // `end` is one past a number's last digit.
        const bool numberEnds = isDigit(symbols[end - 1]) && (end == symbols.size() || symbols[end].spaceBefore ||
                                                              !symbols[end].text.front().isLetterOrNumber());
        if (!numberEnds) continue;
        for (size_t count = 2; count >= 1; --count) {
            // A digit at least is left before them, none of them apart.
            if (end < count + 1) continue;
            const size_t first = end - count;
            bool candidates = isDigit(symbols[first - 1]) && !symbols[first].spaceBefore;
            QRect box;
            double digitsFit = 0;
            for (size_t k = first; k < end && candidates; ++k) {
                candidates = rings.contains(symbols[k].text) && (k == first || !symbols[k].spaceBefore);
                box |= symbols[k].box;
                const GlyphComparison::Mark mark = GlyphComparison::markIn(piece.image, symbols[k].box);
                digitsFit += GlyphComparison::proportionateDifference(mark, symbols[k].text, fonts) / double(count);
            }
            if (!candidates) continue;
            QRect found;
            const double fit = percentFit(piece.image, box, found);
            if (fit >= fitsWell || fit >= digitsFit) continue;
            symbols[first].text = QStringLiteral("%");
            symbols[first].box = found;
            symbols.erase(symbols.begin() + long(first + 1), symbols.begin() + long(end));
            end = first + 1;
            break;
        }
    }
}

}  // namespace CorrectionSteps
