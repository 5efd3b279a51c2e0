#pragma once

#include "Models/Editor/AnnotationStyles.h"

// The arrow tool's own choices; width and colour are the stroke shared with shapes and freehand lines.
struct ArrowToolSettings {
    ArrowBodyStyle bodyStyle = ArrowBodyStyle::tapered;
    ArrowHeadStyle headStyle = ArrowHeadStyle::single;
    LineDashStyle dash = LineDashStyle::solid;

    friend bool operator==(const ArrowToolSettings&, const ArrowToolSettings&) = default;
};
