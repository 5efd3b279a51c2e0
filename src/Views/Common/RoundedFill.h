#pragma once

class QColor;
class QPainter;
class QRectF;

// Filling a rounded rectangle or a capsule: the chips, badges, tiles and cards drawn by hand. The
// painter's hints stay as the caller set them (antialiased, for these shapes).
namespace RoundedFill {
void rect(QPainter& painter, const QRectF& rect, double radius, const QColor& color);
// Ends rounded by half the height.
void capsule(QPainter& painter, const QRectF& rect, const QColor& color);
}  // namespace RoundedFill
