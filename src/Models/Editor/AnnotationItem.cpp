/*
 * Names an annotation by visiting its variant with one lambda per alternative, so a kind added to
 * AnnotationKind without a lambda here fails to compile.
 */
#include "Models/Editor/AnnotationItem.h"

#include "Models/L10n.h"
#include "Models/Overloaded.h"

QString AnnotationItem::displayTypeName() const {
    using namespace AnnotationKinds;
    return std::visit(
        Overloaded{
            [](const ArrowLine& a) {
        // Only the head decides: a bent or dashed line without one is still a line.
        return L10n::text(a.arrowHead == ArrowHeadStyle::none ? QStringLiteral("直线") : QStringLiteral("箭头"));
            },
            [](const Shape& s) {
        // A rounded rectangle shares the plain rectangle's name; only the ellipse differs.
        return L10n::text(s.shapeKind == ShapeKind::ellipse ? QStringLiteral("椭圆") : QStringLiteral("矩形"));
        },
        [](const Text&) { return L10n::text(QStringLiteral("文字")); },
        [](const Counter& c) { return L10n::text(QStringLiteral("序号 #%1$@"), QString::number(c.number)); },
        [](const Freehand&) { return L10n::text(QStringLiteral("手绘")); },
        [](const Highlighter&) { return L10n::text(QStringLiteral("高亮")); },
        [](const BlurErase& b) { return L10n::text(rawValue(b.mode)); },
        [](const Magnifier&) { return L10n::text(QStringLiteral("放大镜")); },
        [](const Spotlight&) { return L10n::text(QStringLiteral("聚光灯")); },
        [](const Ruler&) { return L10n::text(QStringLiteral("标尺")); },
    },
        kind);
}
