#pragma once

#include "Models/EnumTraits.h"

// The category filter of the collage template catalog.
enum class CollageTemplateCategory { regular, irregular };

template <>
struct EnumTraits<CollageTemplateCategory> {
    static constexpr std::array cases{
        std::pair{CollageTemplateCategory::regular, "常规"},
        std::pair{CollageTemplateCategory::irregular, "异形"},
    };
};
