/*
 * Finds a ruler scale by its integer and supplies its picker text; 2 gives x2, while 0 or 3 gives
 * nullopt.
 */
#include "Models/Editor/AnnotationStyles.h"

namespace RulerScaleFactors {

std::optional<RulerScaleFactor> fromRaw(int raw) {
    for (const RulerScaleFactor factor : allCases) {
        if (rawValue(factor) == raw) return factor;
    }
    return std::nullopt;
}

QString label(RulerScaleFactor factor) {
    return factor == RulerScaleFactor::x1 ? QStringLiteral("1x (px)") : QStringLiteral("2x (pt)");
}

}  // namespace RulerScaleFactors
