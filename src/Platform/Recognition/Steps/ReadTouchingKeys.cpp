#include "Platform/Recognition/Steps/ReadTouchingKeys.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/KeyShapes.h"
#include "Platform/Recognition/ScreenFonts.h"
#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {
namespace {

using KeyShapes::KeyMatch;
using KeyShapes::chineseHeight;
using KeyShapes::closestKey;
using KeyShapes::keyClearlyCloser;
using KeyShapes::keyCloseEnough;
using KeyShapes::lowChinese;
using KeyShapes::mayBeKey;
using SymbolKinds::isChinese;
using SymbolKinds::isDotted;
using SymbolKinds::isKey;
using SymbolKinds::joined;

}  // namespace

void readTouchingKeys(std::vector<LineSymbol>& symbols, const LinePiece& piece) {
    const QImage& line = piece.image;
    const int lineHeight = GlyphComparison::inkHeight(line);
    const int cjkHeight = chineseHeight(symbols, line);
    // Keys touching a neighbour: the engine's boxes, single marks first, so a pair never swallows
    // a neighbour of a symbol.
    for (const size_t span : {1, 2}) {
        for (size_t i = 0; i + span <= symbols.size(); ++i) {
            if (isKey(symbols[i]) || (span == 2 && (symbols[i + 1].spaceBefore || isKey(symbols[i + 1])))) continue;
            // Key symbols are as tall as letters: never the few dots read as punctuation.
            if (isDotted(symbols[i]) || (span == 2 && isDotted(symbols[i + 1]))) continue;
            if (KeyShapes::insideWordOrNumber(symbols, i, i + span)) continue;
            QRect box = symbols[i].box;
            QString read = symbols[i].text;
            if (span == 2) {
                box |= symbols[i + 1].box;
                read += symbols[i + 1].text;
            }
            const GlyphComparison::Mark mark = GlyphComparison::markIn(line, box);
            // A box whose marks reach far past it is the engine's guess, not one symbol's place;
            // one over a low mark holds a dot or a stop beside the character read.
            if (joined(mark, box) || mark.ink.height() * 2 < lineHeight) continue;
            // A key among Chinese characters is lower than they are; a box over part of one (吗 at
            // 12 px) holds a mark of a key's height.
            if (isChinese(read) && !lowChinese(read, mark, cjkHeight)) continue;
            const KeyMatch match = closestKey(mark);
            if (match.key && mayBeKey(line, mark, match) && match.difference < keyCloseEnough &&
                match.difference < GlyphComparison::difference(mark, read, ScreenFonts::symbols()) * keyClearlyCloser) {
                symbols[i].text = *match.key;
                symbols[i].box = box;
                if (span == 2) symbols.erase(symbols.begin() + long(i) + 1);
            }
        }
    }
}

}  // namespace CorrectionSteps
