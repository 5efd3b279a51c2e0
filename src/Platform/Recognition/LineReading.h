#pragma once

#include "Platform/Recognition/LinePiece.h"
#include "Platform/Recognition/LineSymbol.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// One piece of a line as read so far: its symbols and what the steps know of it.
struct PieceReading {
    std::vector<LineSymbol> symbols;
    LinePiece piece;
    // Set by a step that replaced the symbols wholesale: the fonts are found again from them before
    // the next step that compares marks with glyphs.
    bool fontsStale = true;
    // A space joins it to the piece before (the pieces are cut at gaps); a step may take it away.
    bool spaceBefore = true;
};

// A whole line as read so far, its pieces in order, with what the steps that work across pieces
// need from the engines.
struct LineReading {
    std::vector<PieceReading> pieces;
    // The piece's image read by the Traditional Chinese model; nullopt when no engine can be had
    // (stopped, or its data missing).
    std::function<std::optional<std::vector<LineSymbol>>(const QImage&)> readTraditional = [](const QImage&) {
        return std::nullopt;
    };
    // Whether the Simplified Chinese model has the character.
    std::function<bool(const QString&)> simplifiedHas = [](const QString&) { return false; };
    // A step could not read what it needed: the line has no reading.
    bool failed = false;
};

// A symbol of the line in reading order, and whether a space stands before it in the line's text:
// the engine's word space within a piece, and a space between pieces (each is read alone).
struct SpacedSymbol {
    LineSymbol* symbol;
    bool space;
    size_t piece;
};

// The line's symbols in order, the first without a space.
std::vector<SpacedSymbol> spacedSymbols(LineReading& line);
// Writes the spaces back: a piece's first symbol's to the piece.
void setSpaces(LineReading& line, const std::vector<SpacedSymbol>& symbols);

// The line's text, and where each symbol's text begins in it, in the order of spacedSymbols.
struct LineText {
    QString text;
    std::vector<qsizetype> starts;
};
LineText textOf(LineReading& line);
