/*
 * Flattens a line's pieces into one run of symbols, builds the text from it and writes changed
 * spaces back. The entries point into the pieces' own vectors, so no symbol may be added to or
 * removed from a piece between spacedSymbols and setSpaces.
 */
#include "Platform/Recognition/LineReading.h"

std::vector<SpacedSymbol> spacedSymbols(LineReading& line) {
    std::vector<SpacedSymbol> spaced;
    for (size_t p = 0; p < line.pieces.size(); ++p) {
        PieceReading& piece = line.pieces[p];
        for (size_t i = 0; i < piece.symbols.size(); ++i) {
            // A piece's first symbol takes its space from the piece, and its own spaceBefore is
            // ignored; setSpaces keeps the same split.
            const bool space = i == 0 ? piece.spaceBefore : piece.symbols[i].spaceBefore;
            spaced.push_back({&piece.symbols[i], !spaced.empty() && space, p});
        }
    }
    return spaced;
}

void setSpaces(LineReading& line, const std::vector<SpacedSymbol>& symbols) {
    for (size_t i = 0; i < symbols.size(); ++i) {
        PieceReading& piece = line.pieces[symbols[i].piece];
        if (symbols[i].symbol == &piece.symbols.front()) {
            // The line's first symbol has nothing before it to be apart from.
            if (i > 0) piece.spaceBefore = symbols[i].space;
        } else {
            symbols[i].symbol->spaceBefore = symbols[i].space;
        }
    }
}

LineText textOf(LineReading& line) {
    LineText text;
    for (const SpacedSymbol& s : spacedSymbols(line)) {
        // Engines read no whitespace as a symbol; one that did would double a space.
        const QString symbol = s.symbol->text.simplified();
        if (s.space && !text.text.isEmpty() && !text.text.endsWith(u' ')) text.text += u' ';
        // Taken after the space is added: "a" and "b" with a space between give "a b" and the
        // starts 0 and 2.
        text.starts.push_back(text.text.size());
        text.text += symbol;
    }
    while (text.text.endsWith(u' ')) text.text.chop(1);
    return text;
}
