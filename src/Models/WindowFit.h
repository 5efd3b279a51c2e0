#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a titled window goes so that all of it, the window manager's frame included, lies on the
// screen's available area. Rectangles are client areas in global logical coordinates (y down);
// `frame` is what the window manager adds around the client.
namespace WindowFit {

// A client `wanted` large, shrunk to what the area holds (never below `minimum` unless the area is
// smaller), its frame centred on `centre`, then kept inside the area.
QRect centredOn(QSize wanted, QSize minimum, const QMargins& frame, const QRect& area, QPoint centre);

// `client` unchanged when its frame lies inside `area`; else shrunk to what the area holds (never
// below `minimum` unless the area is smaller) and moved the least that brings its frame inside.
QRect keptInside(const QRect& client, QSize minimum, const QMargins& frame, const QRect& area);

}  // namespace WindowFit
