/*
 * Pure functions that turn annotation values into what the inspector shows or writes back. The
 * arrow functions take a copy and return it adjusted, and the newest choice wins: whatever
 * conflicts with it is changed.
 */
#include "Views/Editor/AnnotationInspectorRules.h"

#include "Models/L10n.h"

#include <algorithm>
#include <cmath>

namespace AnnotationInspectorRules {

using AnnotationKinds::ArrowLine;

ArrowLine withBody(ArrowLine arrow, ArrowBodyStyle body) {
    arrow.bodyStyle = body;
    // A dashed, headless arrow made tapered comes back solid with a single head; an existing head
    // style is kept.
    if (body == ArrowBodyStyle::tapered) {
        arrow.dash = LineDashStyle::solid;
        if (arrow.arrowHead == ArrowHeadStyle::none) arrow.arrowHead = ArrowHeadStyle::single;
    }
    return arrow;
}

ArrowLine withHead(ArrowLine arrow, ArrowHeadStyle head) {
    arrow.arrowHead = head;
    if (head == ArrowHeadStyle::none) arrow.bodyStyle = ArrowBodyStyle::uniform;
    return arrow;
}

ArrowLine withDash(ArrowLine arrow, LineDashStyle dash) {
    arrow.dash = dash;
    if (dash != LineDashStyle::solid) arrow.bodyStyle = ArrowBodyStyle::uniform;
    return arrow;
}

// An offset of (0.6, 0.8) is exactly 1 long and counts as straight; (3, 4) is 5 long and counts as
// bent.
bool isBent(const ArrowLine& arrow) { return std::hypot(arrow.bendOffset.x(), arrow.bendOffset.y()) > 1; }

ShapeKind shownShapeKind(ShapeKind kind) {
    return kind == ShapeKind::ellipse ? ShapeKind::ellipse : ShapeKind::roundedRectangle;
}

double shownCornerRadius(const AnnotationKinds::Shape& shape) {
    // A plain rectangle reads as 0 even if it carries a stored radius.
    return shape.shapeKind == ShapeKind::rectangle ? 0 : shape.cornerRadius;
}

bool showsStrength(BlurEraseMode mode) { return mode == BlurEraseMode::pixelate || mode == BlurEraseMode::blur; }

// A zoom of 2 gives 1.5 to 4, a zoom of 6 gives 1.5 to 6, and 1.2 gives 1.2 to 4.
std::pair<double, double> magnifierZoomRange(double zoom) { return {std::min(zoom, 1.5), std::max(zoom, 4.0)}; }

std::pair<double, double> magnifierRadiusRange(double radius) {
    return {std::min(radius, 32.0), std::max(radius, 300.0)};
}

BlurEraseMode blurAllMode(BlurEraseMode mode) { return mode == BlurEraseMode::erase ? BlurEraseMode::blur : mode; }

QString redactionVerb(BlurEraseMode mode) {
    return L10n::text(mode == BlurEraseMode::erase ? QStringLiteral("擦除") : QStringLiteral("模糊"));
}

QString textDetectionStatus(bool detecting, const DetectedTextLayout& layout) {
    // Checked first, so a running detection hides the result of an earlier one.
    if (detecting) return L10n::text(QStringLiteral("识别中…"));
    if (layout.isEmpty()) return L10n::text(QStringLiteral("未检测到文字"));
    return L10n::text(QStringLiteral("%1$@ 行 · %2$@ 词"), QString::number(layout.lines.size()),
                      QString::number(layout.spans.size()));
}

bool redactCommandsEnabled(bool hasDocument, bool detecting, const DetectedTextLayout& layout) {
    if (!hasDocument) return false;
    // Stays enabled during detection, even while the layout is still empty.
    if (detecting) return true;
    return !layout.isEmpty();
}

}  // namespace AnnotationInspectorRules
