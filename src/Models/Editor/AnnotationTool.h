#pragma once

#include "Models/EnumTraits.h"

#include <QString>

// The editor's annotation tools; the raw value is the title and its localisation key.
enum class AnnotationTool {
    select,
    arrowLine,
    rectangle,
    text,
    counter,
    freehand,
    highlighter,
    blurErase,
    magnifier,
    spotlight,
    ruler,
    backdrop,
};

template <>
struct EnumTraits<AnnotationTool> {
    static constexpr std::array cases{
        std::pair{AnnotationTool::select, "选择"},      std::pair{AnnotationTool::arrowLine, "箭头/直线"},
        std::pair{AnnotationTool::rectangle, "形状"},   std::pair{AnnotationTool::text, "文字"},
        std::pair{AnnotationTool::counter, "序号"},     std::pair{AnnotationTool::freehand, "手绘"},
        std::pair{AnnotationTool::highlighter, "高亮"}, std::pair{AnnotationTool::blurErase, "模糊/擦除"},
        std::pair{AnnotationTool::magnifier, "放大镜"}, std::pair{AnnotationTool::spotlight, "聚光灯"},
        std::pair{AnnotationTool::ruler, "标尺"},       std::pair{AnnotationTool::backdrop, "背景"},
    };
};

namespace AnnotationTools {
QString title(AnnotationTool tool);
// Looked up on every call; an untranslated key shows itself.
QString shortLabel(AnnotationTool tool);
// Fixed, untranslated: "A/L" (A arrow, L plain line), "1-3" (the ruler's sub-modes).
QString shortcutHint(AnnotationTool tool);
QString systemImage(AnnotationTool tool);
}  // namespace AnnotationTools
