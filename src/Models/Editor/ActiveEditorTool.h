#pragma once

#include "Models/Editor/AnnotationTool.h"
#include "Models/Editor/EditorTool.h"

#include <optional>
#include <variant>

// The editor's one active tool: a geometry tool or an annotation tool.
struct ActiveEditorTool {
    std::variant<EditorTool, AnnotationTool> tool;

    static ActiveEditorTool geometry(EditorTool tool) { return {tool}; }
    static ActiveEditorTool annotation(AnnotationTool tool) { return {tool}; }

    std::optional<EditorTool> geometryTool() const;
    std::optional<AnnotationTool> annotationTool() const;

    friend bool operator==(const ActiveEditorTool&, const ActiveEditorTool&) = default;
};

// The case first (0 geometry, 1 annotation), then the payload's raw value.
size_t qHash(const ActiveEditorTool& tool, size_t seed = 0);
