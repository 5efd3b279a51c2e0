/*
 * Fills pieces that have no symbols by rereading them at two scales, the second only if the first
 * finds nothing.
 */
#include "Platform/Recognition/Steps/ReadEmptyPiecesEnlarged.h"

namespace CorrectionSteps {

void readEmptyPiecesEnlarged(LineReading& line) {
    constexpr double lone = 2.0;
    constexpr double large = 0.5;
    for (PieceReading& piece : line.pieces) {
        if (!piece.symbols.empty()) continue;
        piece.symbols = piece.piece.readEnlarged(lone);
        if (piece.symbols.empty()) piece.symbols = piece.piece.readEnlarged(large);
        // Set even when both rereads come back empty.
        piece.fontsStale = true;
    }
}

}  // namespace CorrectionSteps
