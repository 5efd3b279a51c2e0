/*
 * Holds the style for new text annotations and combines it with a position and wording in
 * annotation().
 */
#pragma once

#include "Models/Editor/AnnotationKind.h"
#include "Models/RGBAColor.h"

// The look a new text annotation takes.
struct TextToolSettings {
    double fontSize = 24;
    bool bold = true;
    RGBAColor color = RGBAColor::white();
    RGBAColor backgroundColor{0.96, 0.24, 0.24, 1};
    bool showBackground = true;
    bool showBorder = true;
    bool hasOutline = true;

    // A new text annotation in this look.
    AnnotationKinds::Text annotation(QPointF origin, QString text) const {
        // The values are matched by position, so their order must follow the fields of
        // AnnotationKinds::Text; swapping the adjacent bools would still compile.
        return AnnotationKinds::Text{origin,          std::move(text), std::nullopt, fontSize,   bold,        color,
                                     backgroundColor, showBackground,  showBorder,   hasOutline, std::nullopt};
    }

    friend bool operator==(const TextToolSettings&, const TextToolSettings&) = default;
};
