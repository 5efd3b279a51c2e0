/*
 * Lists the editor's geometry tools, ties each to its Chinese raw text through EnumTraits, and
 * declares the lookups for a tool's display name and image name.
 */
#pragma once

#include "Models/EnumTraits.h"

#include <QString>

// The editor's geometry tools.
enum class EditorTool { crop, flip, rotate, straighten, resize };

template <>
struct EnumTraits<EditorTool> {
    // Follows the declaration order; a new tool needs its own pair here.
    static constexpr std::array cases{
        std::pair{EditorTool::crop, "裁剪"},       std::pair{EditorTool::flip, "反转"},
        std::pair{EditorTool::rotate, "旋转"},     std::pair{EditorTool::straighten, "水平放置"},
        std::pair{EditorTool::resize, "调整大小"},
    };
};

namespace EditorTools {
QString displayName(EditorTool tool);
QString systemImage(EditorTool tool);
}  // namespace EditorTools
