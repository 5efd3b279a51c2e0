#pragma once

#include "Models/Editor/AnnotationKind.h"
#include "Models/Recognition/DetectedTextLayout.h"

#include <QString>

#include <utility>

// The small decisions of the annotation inspector that do not need a widget: follow-on style
// changes, ranges that widen to the shown value, and the texts of the text-recognition section.
namespace AnnotationInspectorRules {

// A tapered arrow is always solid and always has a head; these keep it so.
AnnotationKinds::ArrowLine withBody(AnnotationKinds::ArrowLine arrow, ArrowBodyStyle body);
AnnotationKinds::ArrowLine withHead(AnnotationKinds::ArrowLine arrow, ArrowHeadStyle head);
AnnotationKinds::ArrowLine withDash(AnnotationKinds::ArrowLine arrow, LineDashStyle dash);
// A bend longer than one pixel can be straightened.
bool isBent(const AnnotationKinds::ArrowLine& arrow);

// The shape picker offers rectangle (written as rounded) and ellipse.
ShapeKind shownShapeKind(ShapeKind kind);
double shownCornerRadius(const AnnotationKinds::Shape& shape);

bool showsStrength(BlurEraseMode mode);

// Slider ranges widened so a value set elsewhere stays inside.
std::pair<double, double> magnifierZoomRange(double zoom);
std::pair<double, double> magnifierRadiusRange(double radius);

// "Blur all text" never smart-erases: erase becomes blur, the other modes stay.
BlurEraseMode blurAllMode(BlurEraseMode mode);
// Looked-up verb of the redaction hint.
QString redactionVerb(BlurEraseMode mode);
QString textDetectionStatus(bool detecting, const DetectedTextLayout& layout);
bool redactCommandsEnabled(bool hasDocument, bool detecting, const DetectedTextLayout& layout);

}  // namespace AnnotationInspectorRules
