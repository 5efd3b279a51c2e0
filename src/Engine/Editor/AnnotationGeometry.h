#pragma once

#include "Engine/Editor/TextBoxLayout.h"
#include "Models/Editor/AnnotationHandle.h"
#include "Models/Editor/AnnotationItem.h"

#include <QPointF>
#include <QRectF>

#include <vector>

// Bounds, hit testing, moving and handle drags of annotations, in base-image pixels (y down).
// Every returned item keeps the given item's id and magnifier link.
namespace AnnotationGeometry {

// Where the bent curve passes at its middle, and where the bend handle sits.
QPointF arrowMidpoint(QPointF start, QPointF end, QPointF bendOffset);
// The quadratic curve's control point: midpoint + 2 × bendOffset.
QPointF arrowControlPoint(QPointF start, QPointF end, QPointF bendOffset);
QPointF evalQuadBezier(QPointF start, QPointF control, QPointF end, double t);
// The point's direction about the anchor snapped to 15° steps, its distance kept; within 1 pixel
// of the anchor the point stays.
QPointF snapPoint(QPointF point, QPointF anchor);

// The box of a text annotation as it is drawn.
MeasuredTextBox textBox(const AnnotationKinds::Text& text);

QRectF boundingRect(const AnnotationItem& item);
// `tolerance` in base-image pixels; 0 means exact.
bool hitTest(const AnnotationItem& item, QPointF point, double tolerance);
AnnotationItem translated(const AnnotationItem& item, QPointF offset);
std::vector<AnnotationHandle> handles(const AnnotationItem& item);
// The index of the topmost item under the point: the list is searched from its end.
std::optional<std::size_t> topmostHit(const std::vector<AnnotationItem>& items, QPointF point, double tolerance);
// A handle number the kind does not know leaves the item unchanged.
AnnotationItem updatingHandle(const AnnotationItem& item, qint64 handleID, QPointF point, bool shiftHeld);

}  // namespace AnnotationGeometry
