#pragma once

#include "Platform/Recognition/LinePiece.h"
#include "Platform/Recognition/LineSymbol.h"

#include <span>
#include <vector>

// The corrections of one piece's reading, in order: each step mends a kind of misreading the
// language models make on screen text, checked against the ink of the piece's image.
namespace LineCorrections {

struct Step {
    const char* name;
    void (*apply)(std::vector<LineSymbol>& symbols, const LinePiece& piece);
};

// Every step, in the order they run.
std::span<const Step> steps();

// The reading with every step applied in order.
void correct(std::vector<LineSymbol>& symbols, const LinePiece& piece);

}  // namespace LineCorrections
