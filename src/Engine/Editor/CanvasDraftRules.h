#pragma once

#include "Models/Editor/AnnotationItem.h"

#include <QPointF>
#include <QRectF>

// The size rules of annotations drawn by dragging on the editor canvas, in base-image pixels.
namespace CanvasDraftRules {

// The rectangle spanned by the press and the pointer, standardised; `square` makes both sides the
// larger extent, each keeping its direction.
QRectF spannedRect(QPointF start, QPointF pointer, bool square);
// A counter dragged this far leaves the press point and points its tail back at it.
bool counterFollowsPointer(double distance, double radius);
// Below 10 pixels of drag the default radius, else the drag clamped to 32…420.
double draggedMagnifierRadius(double distance, double defaultRadius);
// Whether a finished drag is big enough to keep: rectangles 4 × 4, strokes two points, lines 4 long.
bool isValidCommittedDraft(const AnnotationItem& item);

}  // namespace CanvasDraftRules
