/*
 * Maps each joining direction to a symbol name; a value outside the three cases yields a null
 * string.
 */
#include "Models/Combine/CombineDirection.h"

QString systemImage(CombineDirection direction) {
    switch (direction) {
    case CombineDirection::vertical: return QStringLiteral("rectangle.split.1x2");
    case CombineDirection::horizontal: return QStringLiteral("rectangle.split.2x1");
    case CombineDirection::tile: return QStringLiteral("square.grid.2x2");
    }
    return {};
}
