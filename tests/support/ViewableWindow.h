#pragma once

#include <QByteArray>

class XcbConnection;

// Whether a top-level window whose WM_CLASS contains `windowClass` and that is at least
// `minWidth` wide is viewable now, as the X server reports it (also inside a window manager's
// frame). For benchmarks that time how long another program takes to show a window.
bool viewableWindowOfClass(XcbConnection& x, const QByteArray& windowClass, int minWidth);
