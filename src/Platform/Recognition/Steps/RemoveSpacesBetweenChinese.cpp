#include "Platform/Recognition/Steps/RemoveSpacesBetweenChinese.h"

#include "Platform/Recognition/SymbolKinds.h"

namespace CorrectionSteps {

void removeSpacesBetweenChinese(LineReading& line) {
    std::vector<SpacedSymbol> symbols = spacedSymbols(line);
    for (size_t i = 1; i < symbols.size(); ++i) {
        const QString &before = symbols[i - 1].symbol->text, &text = symbols[i].symbol->text;
        if (!before.isEmpty() && !text.isEmpty() && SymbolKinds::isCjkCharacter(before.back()) &&
            SymbolKinds::isCjkCharacter(text.front())) {
            symbols[i].space = false;
        }
    }
    setSpaces(line, symbols);
}

}  // namespace CorrectionSteps
