/*
 * Reads the variant's alternatives as optionals, empty for the other case, and hashes the tool.
 */
#include "Models/Editor/ActiveEditorTool.h"

#include <QHashFunctions>

std::optional<EditorTool> ActiveEditorTool::geometryTool() const {
    if (const auto* geometry = std::get_if<EditorTool>(&tool)) return *geometry;
    return std::nullopt;
}

std::optional<AnnotationTool> ActiveEditorTool::annotationTool() const {
    if (const auto* annotation = std::get_if<AnnotationTool>(&tool)) return *annotation;
    return std::nullopt;
}

size_t qHash(const ActiveEditorTool& tool, size_t seed) {
    const QString raw = std::visit([](auto value) { return rawValue(value); }, tool.tool);
    // The index keeps geometry and annotation tools apart even where their raw texts are equal.
    return qHashMulti(seed, tool.tool.index(), raw);
}
