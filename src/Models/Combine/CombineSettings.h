#pragma once

#include "Models/Combine/CombineAlignment.h"
#include "Models/Combine/CombineDirection.h"
#include "Models/Combine/CombineSizeMode.h"
#include "Models/RGBAColor.h"

#include <QString>

// Every option of the combine mode. Lengths are pixels of the full-size output. Equality covers
// every field, a disabled title's text too, so any edit counts as a change.
struct CombineSettings {
    CombineDirection direction = CombineDirection::vertical;
    int columns = 2;
    CombineSizeMode sizeMode = CombineSizeMode::referenceFirst;
    int customPrimarySize = 1200;
    int customTileHeight = 1200;
    CombineAlignment alignment = CombineAlignment::center;
    double margin = 0;
    double spacing = 12;
    double cornerRadius = 0;
    RGBAColor background = RGBAColor::white();
    bool titleTextEnabled = false;
    QString titleText;
    double titleTextSize = 36;
    RGBAColor titleTextColor = RGBAColor::black();

    friend bool operator==(const CombineSettings&, const CombineSettings&) = default;
};
