#pragma once

#include "Models/Editor/AnnotationItem.h"
#include "Models/RGBAColor.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSet>
#include <QUuid>

#include <vector>

class QPainter;

// Magnifiers and the lines that link them, in canvas pixels. A magnifier named by a visible
// annotation's magnifierSourceID is a source: it only outlines the area that its linked magnifier
// shows enlarged. Roles are worked out anew on every draw.
namespace MagnifierRenderer {

struct Links {
    QSet<QUuid> sources;                                               // named by a visible annotation
    QHash<QUuid, const AnnotationKinds::Magnifier*> sourceMagnifiers;  // those that are magnifiers (hidden ones too)
};

Links links(const std::vector<const AnnotationItem*>& visible, const std::vector<AnnotationItem>& all);

// A line from each source's frame to its linked magnifier's frame, when the two do not touch.
void drawLinkLines(QPainter& painter, const std::vector<const AnnotationItem*>& visible, const Links& links,
                   QPointF offset);

// One magnifier: the outline of a source, or the enlarged snapshot (nothing without one).
void draw(QPainter& painter, const AnnotationItem& item, const Links& links, QPointF offset, const QImage& snapshot);

// From the centre to the frame's edge along a unit direction.
double edgeDistance(double radius, QPointF direction, bool isRoundedRect);

// The frame around `center` filled with the snapshot around `sampleCenter` enlarged `zoom` times
// (at least 1; nearest-neighbour from 3 on), a dark backing where the sample leaves the picture.
void drawMagnifier(QPainter& painter, const QImage& snapshot, QPointF center, QPointF sampleCenter, double radius,
                   double zoom, bool isRoundedRect, const RGBAColor& borderColor, double borderWidth, bool hasShadow);

}  // namespace MagnifierRenderer
