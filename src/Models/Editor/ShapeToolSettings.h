#pragma once

#include "Models/Editor/AnnotationStyles.h"
#include "Models/RGBAColor.h"

// The shape tool's own choices; width and colour are the stroke shared with arrows and freehand lines.
struct ShapeToolSettings {
    ShapeKind kind = ShapeKind::roundedRectangle;
    double cornerRadius = 0;
    RGBAColor fillColor = RGBAColor::transparent();

    friend bool operator==(const ShapeToolSettings&, const ShapeToolSettings&) = default;
};
