#pragma once

#include <QByteArray>
#include <QPainter>
#include <QRectF>

#include <functional>

// Drawings that are costly to rasterise and the same from frame to frame (long freehand strokes,
// outlined glyphs) are painted once into a device-pixel image and blitted afterwards. The key must
// name every input of the drawing; the painter's transform is added to it here.
namespace SpriteCache {

// Paints `paint` (in the painter's coordinates, within `bounds`) through a cached image of the part
// that lies on the painter's device, blended with `mode`.
void draw(QPainter& painter, const QByteArray& key, const QRectF& bounds, const std::function<void(QPainter&)>& paint,
          QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver);

}  // namespace SpriteCache
