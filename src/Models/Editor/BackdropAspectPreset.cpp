/*
 * Turns an aspect preset into a width ÷ height number, about 1.778 for 16:9, with no value for
 * automatic.
 */
#include "Models/Editor/BackdropAspectPreset.h"

namespace BackdropAspectPresets {

std::optional<double> ratio(BackdropAspectPreset preset) {
    switch (preset) {
    case BackdropAspectPreset::automatic: return std::nullopt;
    case BackdropAspectPreset::ratio16x9: return 16.0 / 9.0;
    case BackdropAspectPreset::ratio4x3: return 4.0 / 3.0;
    case BackdropAspectPreset::square: return 1.0;
    case BackdropAspectPreset::ratio3x2: return 1.5;
    }
    // Reached only by a value outside the enumeration, which is treated like automatic.
    return std::nullopt;
}

}  // namespace BackdropAspectPresets
