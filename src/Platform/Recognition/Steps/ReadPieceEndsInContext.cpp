#include "Platform/Recognition/Steps/ReadPieceEndsInContext.h"

#include "Platform/Recognition/GlyphComparison.h"
#include "Platform/Recognition/SymbolKinds.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace CorrectionSteps {
namespace {

// The columns of the piece's last mark where no reading's middle lies on it or past it, and no reading
// of punctuation just before it (whose box may lie a few pixels off its dot): the engine leaves out a
// mark that ends its image (a comma centred in its square before a cut, a ？ standing apart). At the
// line's end only a mark half as tall as the line or more: the dots and rings left out there are read
// by their shapes (the steps reading dropped end marks and Chinese full stops).
std::optional<std::pair<int, int>> unreadLastMark(const std::vector<LineSymbol>& read, const QImage& image,
                                                  bool lineEnd) {
    const std::vector<std::pair<int, int>> runs = GlyphComparison::inkedColumnRuns(image);
    if (runs.empty()) return std::nullopt;
    const int first = runs.back().first;
    const int em = GlyphComparison::inkHeight(image);
    const bool readOn = std::ranges::any_of(read, [&](const LineSymbol& s) {
        const bool punctuation = s.text.size() == 1 && s.text.front().isPunct();
        return s.box.center().x() >= first || (punctuation && s.box.right() >= first - em / 2);
    });
    const bool small = GlyphComparison::inkInColumns(image, runs.back()).ink.height() * 2 < em;
    return readOn || (lineEnd && small) ? std::nullopt : std::optional(runs.back());
}

}  // namespace

void readPieceEndsInContext(LineReading& line) {
    for (PieceReading& reading : line.pieces) {
        std::vector<LineSymbol>& read = reading.symbols;
        const LinePiece& piece = reading.piece;
        if (read.empty()) continue;
        const bool lastPiece = piece.last;
        // The word: back to a space, or to Chinese text (two characters; one alone between letters
        // is a misreading of them).
        const auto chineseBefore = [&](auto at) {
            const auto ideograph = [](auto s) { return SymbolKinds::isIdeograph(s->text); };
            return ideograph(at - 1) && (at - 1 == read.begin() || ideograph(at - 2));
        };
        auto word = read.end() - 1;
        while (word != read.begin() && !word->spaceBefore && !chineseBefore(word)) --word;
        // Two letters at least (a lone one may be a symbol the model took for a letter) with Chinese
        // read among them or after them; Latin words read as Latin are mostly right as they are.
        const auto letters = std::count_if(word, read.end(), [](const LineSymbol& s) {
            return s.text.size() == 1 && s.text.front().isLetter() && s.text.front().unicode() < 0x80;
        });
        const bool chinese =
            std::any_of(word, read.end(), [](const LineSymbol& s) { return SymbolKinds::isIdeograph(s.text); });
        const auto unread = unreadLastMark(read, piece.image, lastPiece);
        if (!unread && (lastPiece || letters < 2 || !chinese)) continue;
        // The word is read again and replaced; an unread mark from the last reading on, what is read
        // on it added.
        const auto replaced = unread ? read.end() : word;
        const int left = unread ? read.back().box.left() : word->box.left();
        const int em = GlyphComparison::inkHeight(piece.image);
        // The piece ends here (the image has it on a margin).
        const int end = piece.image.width() - piece.margin;
        // What the engine leaves out there is a mark ending a phrase; a character read on the last
        // part of one standing apart (刂 of 则) is a repeat.
        static const QString endings = QStringLiteral("，。、？！：；…,.?!:;");
        const auto kept = [&](const LineSymbol& s) {
            const int middle = s.box.center().x();
            return unread ? endings.contains(s.text) && middle >= unread->first - 1 && middle <= unread->second + 1
                          : middle >= left && middle < end;
        };
        constexpr double enlarged = 1.5;
        const int from = std::max(0, left - em * 3 / 2);
        std::vector<LineSymbol> replacement;
        for (LineSymbol s : piece.readOnward(from, lastPiece ? enlarged : 1.0)) {
            if (kept(s)) replacement.push_back(std::move(s));
        }
        if (replacement.empty()) continue;
        if (replaced != read.end()) replacement.front().spaceBefore = replaced->spaceBefore;
        read.erase(replaced, read.end());
        read.insert(read.end(), replacement.begin(), replacement.end());
        reading.fontsStale = true;
    }
}

}  // namespace CorrectionSteps
