#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// The boxes of the connected groups (8-neighbourhood) of pixels darker than `level` on a grey image
// of dark text on white, in no particular order.
QList<QRect> inkComponents(const QImage& grey, int level);
