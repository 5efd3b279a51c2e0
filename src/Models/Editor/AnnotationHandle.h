#pragma once

#include "Models/ExactEquality.h"

#include <QPointF>

// How a drag handle is drawn and what dragging it does.
enum class AnnotationHandleKind {
    standard,     // moves a point or a corner
    pointer,      // places a tail or pointer tip; on a magnifier, the link handle
    bend,         // bends an arrow or line
    resizeWidth,  // sets the wrap width of a text box
};

struct AnnotationHandle {
    qint64 id = 0;     // the number updatingHandle takes
    QPointF position;  // base-image pixels
    AnnotationHandleKind kind = AnnotationHandleKind::standard;

    friend bool operator==(const AnnotationHandle& a, const AnnotationHandle& b) {
        return a.id == b.id && ExactEquality::same(a.position, b.position) && a.kind == b.kind;
    }
};
