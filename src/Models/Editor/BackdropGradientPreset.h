#pragma once

#include "Models/RGBAColor.h"

#include <QString>

#include <vector>

// A built-in two-colour gradient of the backdrop.
struct BackdropGradientPreset {
    QString id;
    QString name;  // localised
    RGBAColor start;
    RGBAColor end;
    double angle = 135;

    friend bool operator==(const BackdropGradientPreset&, const BackdropGradientPreset&) = default;

    // The ten built-in gradients, built once with localised names.
    static const std::vector<BackdropGradientPreset>& all();
};
