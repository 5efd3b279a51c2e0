#pragma once

#include <QImage>

// The grey checkerboard behind transparent content: one 2t×2t tile per square side t, made once
// and shared process-wide (guarded by a mutex; drawing happens outside it).
namespace CheckerboardTile {

// Square side for a requested size: rounded half away from zero, 2 when below 3.
int side(double tileSize);
// Upper-left and lower-right squares dark (0.17), the other two light (0.24). Null when the side
// is too large to make a tile.
QImage image(int side);

}  // namespace CheckerboardTile
