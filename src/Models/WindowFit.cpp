/*
 * Works on outer rectangles, client plus frame, and takes the frame off again before returning.
 * Both entry points size the client through the same clamp, and centring ends in the keep-inside
 * step, so a centre near an edge still gives a window moved onto the area.
 */
#include "Models/WindowFit.h"

#include <algorithm>

namespace WindowFit {
namespace {

QSize fittedSize(QSize wanted, QSize minimum, const QMargins& frame, const QRect& area) {
    const QSize room =
        (area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())).expandedTo(QSize(1, 1));
    // The minimum is itself capped by the room first: a minimum 800 wide in a room of 600 gives
    // 600, while 300 wanted with a minimum of 400 gives 400.
    return wanted.expandedTo(minimum.boundedTo(room)).boundedTo(room);
}

}  // namespace

QRect centredOn(QSize wanted, QSize minimum, const QMargins& frame, const QRect& area, QPoint centre) {
    QRect outer(QPoint(), fittedSize(wanted, minimum, frame, area).grownBy(frame));
    outer.moveCenter(centre);
    return keptInside(outer.marginsRemoved(frame), minimum, frame, area);
}

QRect keptInside(const QRect& client, QSize minimum, const QMargins& frame, const QRect& area) {
    QRect outer = client.marginsAdded(frame);
    if (area.contains(outer)) return client;
    outer.setSize(fittedSize(client.size(), minimum, frame, area).grownBy(frame));
    // The far edge first: a frame larger than the area keeps its top-left corner (title bar) on it.
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.left() + area.width() - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.top() + area.height() - outer.height())));
    return outer.marginsRemoved(frame);
}

}  // namespace WindowFit
