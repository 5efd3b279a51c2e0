/*
 * Defines the enums that annotation payloads store, and a table for most of them that pairs each
 * case with its text. A case added to such an enum needs an entry in its cases array as well,
 * since the enum alone carries no text. The ruler scale works differently: its raw value is the
 * enumerator's integer, so it has its own allCases, rawValue and fromRaw in place of a traits
 * table.
 */
#pragma once

#include "Models/EnumTraits.h"

#include <QString>

#include <optional>

// The small closed style choices of annotations and the editor's tool settings. Raw values are
// titles and localisation keys at once; pickers list allCases() in this order.

enum class ArrowBodyStyle { tapered, uniform };
// With none, AnnotationItem::displayTypeName calls the mark a line instead of an arrow.
enum class ArrowHeadStyle { single, doubleHeaded, none };
enum class LineDashStyle { solid, dashed, dotted };
enum class ShapeKind { rectangle, roundedRectangle, ellipse };
enum class CounterShape { circle, roundedSquare };
enum class BlurEraseMode { pixelate, blur, erase, opaque };
enum class BlurEraseDragScope { freeRegion, textOnly };
enum class SpotlightShape { rectangle, ellipse };
enum class RulerSubMode { manual, smartHorizontal, smartVertical };

template <>
struct EnumTraits<ArrowBodyStyle> {
    static constexpr std::array cases{std::pair{ArrowBodyStyle::tapered, "流线渐粗"},
                                      std::pair{ArrowBodyStyle::uniform, "等宽线条"}};
};

template <>
struct EnumTraits<ArrowHeadStyle> {
    static constexpr std::array cases{std::pair{ArrowHeadStyle::single, "单箭头"},
                                      std::pair{ArrowHeadStyle::doubleHeaded, "双箭头"},
                                      std::pair{ArrowHeadStyle::none, "无箭头"}};
};

template <>
struct EnumTraits<LineDashStyle> {
    static constexpr std::array cases{std::pair{LineDashStyle::solid, "实线"}, std::pair{LineDashStyle::dashed, "虚线"},
                                      std::pair{LineDashStyle::dotted, "点状线"}};
};

template <>
struct EnumTraits<ShapeKind> {
    static constexpr std::array cases{std::pair{ShapeKind::rectangle, "矩形"},
                                      std::pair{ShapeKind::roundedRectangle, "圆角矩形"},
                                      std::pair{ShapeKind::ellipse, "椭圆"}};
};

template <>
struct EnumTraits<CounterShape> {
    static constexpr std::array cases{std::pair{CounterShape::circle, "圆形"},
                                      std::pair{CounterShape::roundedSquare, "圆角方形"}};
};

template <>
struct EnumTraits<BlurEraseMode> {
    // These texts are also the type names that AnnotationItem::displayTypeName passes to L10n, so
    // editing one changes that name too.
    static constexpr std::array cases{
        std::pair{BlurEraseMode::pixelate, "马赛克"}, std::pair{BlurEraseMode::blur, "高斯模糊"},
        std::pair{BlurEraseMode::erase, "智能擦除"}, std::pair{BlurEraseMode::opaque, "深灰遮挡"}};
};

template <>
struct EnumTraits<BlurEraseDragScope> {
    static constexpr std::array cases{std::pair{BlurEraseDragScope::freeRegion, "自由矩形"},
                                      std::pair{BlurEraseDragScope::textOnly, "仅处理文字"}};
};

template <>
struct EnumTraits<SpotlightShape> {
    // The ellipse's text differs from the one in ShapeKind, so raw values must not be carried
    // between the two enums.
    static constexpr std::array cases{std::pair{SpotlightShape::rectangle, "矩形"},
                                      std::pair{SpotlightShape::ellipse, "圆形"}};
};

// The digits are the keys that choose the sub-mode.
template <>
struct EnumTraits<RulerSubMode> {
    // The digit is part of the raw value, so changing a key here also changes the localisation
    // key.
    static constexpr std::array cases{std::pair{RulerSubMode::manual, "手动 (1)"},
                                      std::pair{RulerSubMode::smartHorizontal, "横向 (2)"},
                                      std::pair{RulerSubMode::smartVertical, "纵向 (3)"}};
};

namespace RulerSubModes {
// Tests against manual, so a sub-mode added later counts as smart unless this changes.
constexpr bool isSmartEdge(RulerSubMode mode) { return mode != RulerSubMode::manual; }
}  // namespace RulerSubModes

// The unit of a ruler's length label: the pixel length is divided by the integer raw value.
enum class RulerScaleFactor { x1 = 1, x2 = 2 };

namespace RulerScaleFactors {
// fromRaw searches only this array; a factor missing here could not be read back from its integer.
inline constexpr std::array allCases{RulerScaleFactor::x1, RulerScaleFactor::x2};
// As the divisor of the label, a ruler 300 pixels long reads 300 at x1 and 150 at x2.
constexpr int rawValue(RulerScaleFactor factor) { return static_cast<int>(factor); }
std::optional<RulerScaleFactor> fromRaw(int raw);
// Fixed picker text, not translated.
QString label(RulerScaleFactor factor);
}  // namespace RulerScaleFactors
