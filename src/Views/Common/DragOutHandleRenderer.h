#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The dashed drag-out handle: a grip of six dots, a picture icon and the label "拖出", in the
// header band look or the floating dark look of pinned images.
enum class DragOutHandleVisualStyle { titlebar, floatingDark };

namespace DragOutHandleRenderer {

QString label();
QFont labelFont();
double labelWidth();
QSizeF regularSize();          // max(labelWidth + 54, 78) × 26
QSizeF floatingRegularSize();  // max(labelWidth + 56, 80) × 30
QSizeF floatingCompactSize();  // 44 × 30

struct Layout {
    double gripX = 0;
    double gripY0 = 0;
    QRectF icon;
    QRectF label;  // empty when compact
};
// Where the grip, icon and label go inside a rectangle of `size` (origin at 0, 0).
Layout layout(QSizeF size, QSizeF iconSize, bool compact);
QSizeF iconSize(DragOutHandleVisualStyle style);

void draw(QPainter& painter, const QRectF& rect, DragOutHandleVisualStyle style, bool isDarkAppearance, bool isEnabled,
          bool isHovered, bool isPressed, bool isCompact);

}  // namespace DragOutHandleRenderer
