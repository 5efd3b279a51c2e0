#pragma once

#include "Models/Editor/AnnotationStyles.h"
#include "Models/ExactEquality.h"
#include "Models/RGBAColor.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <tuple>
#include <variant>
#include <vector>

// The ten kinds of annotation with their parameters. Positions, sizes, radii, widths and font sizes
// are base-image pixels (origin top left, y down), never clamped to the image.
namespace AnnotationKinds {

// An arrow or plain line, straight or bent into one quadratic curve through midpoint + bendOffset.
struct ArrowLine {
    QPointF start{};
    QPointF end{};  // where a single head sits
    QPointF bendOffset{};
    ArrowBodyStyle bodyStyle = ArrowBodyStyle::tapered;
    ArrowHeadStyle arrowHead = ArrowHeadStyle::single;
    LineDashStyle dash = LineDashStyle::solid;
    double strokeWidth = 0;
    RGBAColor color{};

    auto fields() const { return std::tie(start, end, bendOffset, bodyStyle, arrowHead, dash, strokeWidth, color); }
};

struct Shape {
    QRectF rect{};
    ShapeKind shapeKind = ShapeKind::rectangle;
    double cornerRadius = 0;
    double strokeWidth = 0;
    RGBAColor strokeColor{};
    RGBAColor fillColor{};

    auto fields() const { return std::tie(rect, shapeKind, cornerRadius, strokeWidth, strokeColor, fillColor); }
};

struct Text {
    QPointF origin{};  // top-left of the box
    QString text{};
    std::optional<double> maxWidth{};  // absent: no wrapping
    double fontSize = 0;
    bool isBold = false;
    RGBAColor textColor{};
    RGBAColor backgroundColor{};
    bool showBackground = false;
    bool showBorder = false;
    bool hasOutline = false;
    std::optional<QPointF> pointerTip{};

    auto fields() const {
        return std::tie(origin, text, maxWidth, fontSize, isBold, textColor, backgroundColor, showBackground,
                        showBorder, hasOutline, pointerTip);
    }
};

struct Counter {
    QPointF center{};
    std::optional<QPointF> tailTip{};
    qint64 number = 0;
    double radius = 0;  // half the side of a rounded square
    CounterShape shape = CounterShape::circle;
    RGBAColor fillColor{};
    RGBAColor textColor{};
    bool showBorder = false;

    auto fields() const { return std::tie(center, tailTip, number, radius, shape, fillColor, textColor, showBorder); }
};

// Freehand and highlighter strokes share their fields but are separate kinds.
enum class StrokeStyle { freehand, highlighter };

template <StrokeStyle>
struct Stroke {
    std::vector<QPointF> points{};
    double strokeWidth = 0;
    RGBAColor color{};
    double opacity = 1;

    auto fields() const { return std::tie(points, strokeWidth, color, opacity); }
};

using Freehand = Stroke<StrokeStyle::freehand>;
using Highlighter = Stroke<StrokeStyle::highlighter>;

struct BlurErase {
    QRectF rect{};
    BlurEraseMode mode = BlurEraseMode::pixelate;
    double strength = 0;

    auto fields() const { return std::tie(rect, mode, strength); }
};

struct Magnifier {
    QPointF center{};
    double radius = 0;  // half the side of a rounded square
    double zoom = 1;
    bool isRoundedRect = false;
    RGBAColor borderColor{};
    double borderWidth = 0;
    bool hasShadow = false;

    auto fields() const { return std::tie(center, radius, zoom, isRoundedRect, borderColor, borderWidth, hasShadow); }
};

struct Spotlight {
    QRectF rect{};
    SpotlightShape shape = SpotlightShape::rectangle;

    auto fields() const { return std::tie(rect, shape); }
};

struct Ruler {
    QPointF start{};
    QPointF end{};
    RGBAColor color{};
    RulerScaleFactor scaleFactor = RulerScaleFactor::x1;

    auto fields() const { return std::tie(start, end, color, scaleFactor); }
};

// Every payload compares exactly, field by field.
template <typename T>
requires requires(const T& t) { t.fields(); }
bool operator==(const T& a, const T& b) { return ExactEquality::same(a.fields(), b.fields()); }

}  // namespace AnnotationKinds

// In this order; std::variant::index() follows it.
using AnnotationKind =
    std::variant<AnnotationKinds::ArrowLine, AnnotationKinds::Shape, AnnotationKinds::Text, AnnotationKinds::Counter,
                 AnnotationKinds::Freehand, AnnotationKinds::Highlighter, AnnotationKinds::BlurErase,
                 AnnotationKinds::Magnifier, AnnotationKinds::Spotlight, AnnotationKinds::Ruler>;
