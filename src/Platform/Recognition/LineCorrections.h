#pragma once

#include "Platform/Recognition/LinePiece.h"
#include "Platform/Recognition/LineReading.h"
#include "Platform/Recognition/LineSymbol.h"
#include "Platform/Recognition/ScreenFonts.h"

#include <span>
#include <vector>

// The corrections of a line's reading, in order: each step mends a kind of misreading the language
// models make on screen text, checked against the ink of the line's images. Most work on one piece
// of the line at a time; a few need the whole line (the script its pieces share, the spaces and
// punctuation between their texts) or read pieces again.
namespace LineCorrections {

using PieceStep = void (*)(std::vector<LineSymbol>& symbols, const LinePiece& piece);
using LineStep = void (*)(LineReading& line);

// One of the two is set. `fonts`: the sets of ScreenFonts the step compares marks with; it is
// skipped where they cannot be had (ScreenFonts::usable).
struct Step {
    const char* name;
    PieceStep piece = nullptr;
    LineStep line = nullptr;
    unsigned fonts = ScreenFonts::none;
};

// Every step, in the order they run.
std::span<const Step> steps();

// The reading with the steps applied in order: a run of piece steps goes through the pieces one
// after another (a piece's steps may use what the pieces before it told, LineFacts). A step whose
// fonts `installed` does not have is skipped, each missing family logged once in the process.
void correct(LineReading& line, std::span<const Step> chain = steps(),
             const ScreenFonts::Installed& installed = ScreenFonts::installed);

}  // namespace LineCorrections
