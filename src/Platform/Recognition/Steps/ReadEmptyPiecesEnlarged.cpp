#include "Platform/Recognition/Steps/ReadEmptyPiecesEnlarged.h"

namespace CorrectionSteps {

void readEmptyPiecesEnlarged(LineReading& line) {
    constexpr double lone = 2.0;
    for (PieceReading& piece : line.pieces) {
        if (!piece.symbols.empty()) continue;
        piece.symbols = piece.piece.readEnlarged(lone);
        piece.fontsStale = true;
    }
}

}  // namespace CorrectionSteps
