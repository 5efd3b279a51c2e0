#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// How pixels connect: ink through corners too; the light between strokes only through sides (a loop
// a pixel's corner apart from the outside still closes in its light).
enum class Neighbours { eight, four };

// The boxes of the connected groups of pixels darker than `level` on a grey image of dark text on
// white, in no particular order.
QList<QRect> inkComponents(const QImage& grey, int level, Neighbours neighbours = Neighbours::eight);
