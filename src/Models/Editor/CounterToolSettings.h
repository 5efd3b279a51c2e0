/*
 * Holds the look of a new counter badge as a plain comparable value: by default a red circle of
 * radius 18 with white text and a border.
 */
#pragma once

#include "Models/Editor/AnnotationStyles.h"
#include "Models/RGBAColor.h"

// The look a new counter badge takes.
struct CounterToolSettings {
    CounterShape shape = CounterShape::circle;
    double radius = 18;
    RGBAColor fillColor{0.96, 0.24, 0.24, 1};
    RGBAColor textColor = RGBAColor::white();
    bool showBorder = true;

    friend bool operator==(const CounterToolSettings&, const CounterToolSettings&) = default;
};
