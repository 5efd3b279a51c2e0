#pragma once

#include "Models/EnumTraits.h"

#include <QString>

// What a drag on the viewer stage does: draw a selection rectangle or pan the picture.
enum class BrowseViewerInteractionMode { marqueeSelection, panDrag };

template <>
struct EnumTraits<BrowseViewerInteractionMode> {
    static constexpr std::array cases{
        std::pair{BrowseViewerInteractionMode::marqueeSelection, "框选模式"},
        std::pair{BrowseViewerInteractionMode::panDrag, "拖拽浏览模式"},
    };
};

inline QString systemImage(BrowseViewerInteractionMode mode) {
    return mode == BrowseViewerInteractionMode::marqueeSelection ? QStringLiteral("rectangle.dashed")
                                                                 : QStringLiteral("hand.raised");
}
