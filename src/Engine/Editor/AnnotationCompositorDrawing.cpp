// The vector pass: every kind's strokes, fills, shadows and texts, in the fixed pass order.
#include "Engine/Editor/AnnotationCompositor.h"

#include "Engine/Editor/AnnotationGeometry.h"
#include "Engine/Editor/AnnotationPaths.h"
#include "Engine/DropShadow.h"
#include "Engine/Editor/GlyphLineCache.h"
#include "Engine/MagnifierRenderer.h"
#include "Engine/Editor/SpriteCache.h"
#include "Engine/Editor/VorlixShapePaths.h"
#include "Models/Overloaded.h"
#include "Models/RectMath.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AnnotationCompositor {
namespace {

using namespace AnnotationKinds;

// Replaces the colour's own alpha instead of scaling it. A caller that wants both to count
// multiplies them first, as drawFreehand does.
QColor withAlpha(const RGBAColor& color, double alpha) {
    return RGBAColor{color.red, color.green, color.blue, alpha}.toQColor();
}

// CoreGraphics' defaults where a stroke names no cap or join: butt caps, mitred joins.
QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen pen(color, width, Qt::SolidLine, cap, join);
    return pen;
}

// Every field of a kind, written out for the sprite cache's key.
void put(QDataStream& out, double value) { out << value; }
void put(QDataStream& out, bool value) { out << value; }
void put(QDataStream& out, qint64 value) { out << value; }
void put(QDataStream& out, QPointF value) { out << value; }
void put(QDataStream& out, const QRectF& value) { out << value; }
void put(QDataStream& out, const QString& value) { out << value; }
void put(QDataStream& out, const RGBAColor& c) { out << c.red << c.green << c.blue << c.alpha; }
// Enums go out as plain ints, so one template serves every enum field a kind may hold.
template <typename E>
requires std::is_enum_v<E>
void put(QDataStream& out, E value) { out << int(value); }
// The presence flag goes first, so an empty optional still leaves a mark in the key and cannot be
// confused with a neighbouring field. The inner call sees the overloads declared above this point,
// so an overload for a new element type belongs before it.
template <typename T>
void put(QDataStream& out, const std::optional<T>& value) {
    out << value.has_value();
    if (value) put(out, *value);
}
// The count precedes the raw point memory, so the end of one list cannot be read as the start of
// the next field. Copying the block at once spares a stream call per point on long strokes.
void put(QDataStream& out, const std::vector<QPointF>& points) {
    out << quint64(points.size());
    out.writeRawData(reinterpret_cast<const char*>(points.data()), qsizetype(points.size() * sizeof(QPointF)));
}

// Builds the part of the key that every kind shares. Whatever changes an item's picture has to be
// in fields(), or two different pictures would get the same key. The item's id is not written, so
// two items with equal fields and offset get equal bytes. drawItem appends what a magnifier
// depends on beyond its own fields.
QByteArray spriteKey(const AnnotationItem& item, QPointF offset) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    // The kind's index keeps two kinds apart even when their fields serialise to the same bytes.
    out << qint32(item.kind.index()) << offset;
    std::visit(
        [&](const auto& kind) { std::apply([&](const auto&... field) { (put(out, field), ...); }, kind.fields()); },
        item.kind);
    return key;
}

// Room the drawing needs around an item's bounds: in image pixels (label, border) plus device
// pixels for its shadow (its blur's reach and offset), which ignores the painter's scale.
QRectF spriteBounds(const AnnotationItem& item, QPointF offset, double deviceScale) {
    // Each pair is image margin, then shadow reach. The numbers go with the draw functions below:
    // text and counter repeat the border widths of drawText and drawCounter, so a wider border or
    // a larger shadow there needs a larger value here. The ruler's 48 leaves room for its label
    // pill, which on a short ruler sticks out past both end points. A kind without a case gets 4
    // and no shadow.
    const auto [imageMargin, shadowReach] = std::visit(
        Overloaded{
            [](const ArrowLine&) { return std::pair(2.0, 14.0); },
            [](const Text& text) { return std::pair(std::max(0.07 * text.fontSize, 1.8) + 2, 22.0); },
            [](const Counter& counter) { return std::pair(std::max(0.13 * counter.radius, 2.0) + 2, 18.0); },
            [](const Magnifier& magnifier) { return std::pair(std::max(magnifier.borderWidth, 1.5) + 2, 32.0); },
            [](const Ruler&) { return std::pair(48.0, 0.0); },
            [](const auto&) { return std::pair(4.0, 0.0); },
        },
        item.kind);
    // Dividing by the scale turns device pixels into image pixels. Text of size 40 at scale 2 gets
    // max(2.8, 1.8) + 2 + 22 / 2 = 15.8. The floor of 0.01 prevents a division by zero under a
    // collapsed transform.
    const double margin = imageMargin + shadowReach / std::max(deviceScale, 0.01);
    return RectMath::outset(AnnotationGeometry::boundingRect(item).translated(offset), margin);
}

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// Shades the canvas outside the spotlights, then outlines each one. The shade is translucent, so
// its pieces, one path box and up to four bands, must meet without overlapping, or the shared
// strip would come out darker.
void drawSpotlightDimming(QPainter& painter, const std::vector<const Spotlight*>& spotlights,
                          const CanvasLayout& layout, double opacity) {
    // Without this return a canvas that has no spotlight would be dimmed from edge to edge.
    if (spotlights.empty()) return;
    const QPointF offset = layout.imageRect.topLeft();
    const QRectF canvas(QPointF(0, 0), layout.canvasSize);
    QPainterPath holes;
    for (const Spotlight* spotlight : spotlights) holes.addPath(AnnotationPaths::spotlight(*spotlight, offset));
    // Even-odd: spotlights stay clear, and where two overlap the common part is dimmed again. Only the
    // whole-pixel box around the spotlights goes through the path; around it the canvas is plain
    // rectangles, which fill much faster and meet the box without a seam.
    QRectF around = QRectF(holes.boundingRect().toAlignedRect()).intersected(canvas);
    // Whole pixels of the device: on a scaled canvas (the editor's view) the box and the rectangles
    // would each cover part of one row of pixels, and the two partial shades add up to a lighter seam.
    const QTransform toDevice = painter.worldTransform();
    // Rounding to device pixels works only while the axes stay aligned. Under rotation mapRect
    // returns a larger bounding box, and mapping that back would not give the same rectangle.
    if (toDevice.type() <= QTransform::TxScale && toDevice.isInvertible()) {
        // At scale 0.5 a left edge of 101 maps to 50.5, is rounded out to 50 and returns as 100.
        // Rounding outwards may pass the canvas edge, hence the second intersection.
        around = toDevice.inverted().mapRect(QRectF(toDevice.mapRect(around).toAlignedRect())).intersected(canvas);
    }
    // A point in the box but in no spotlight is enclosed once and filled, one inside a spotlight
    // twice and left clear, one in an overlap of two three times and filled.
    QPainterPath dim;
    dim.addRect(around);
    dim.addPath(holes);
    dim.setFillRule(Qt::OddEvenFill);
    painter.save();
    // NaN takes the lower bound; std::clamp would pass it on.
    const QColor shade = withAlpha(RGBAColor::black(), opacity > 0.05 ? std::min(opacity, 0.92) : 0.05);
    painter.fillPath(dim, shade);
    // The bands lie above, below, left and right of the box, the last two only as tall as the box.
    // For a 1000 × 800 canvas and a 300 × 150 box at (100, 200) they measure 1000 × 200, 1000 ×
    // 450, 100 × 150 and 600 × 150, which together with the box make up the canvas exactly.
    for (const QRectF& band :
         {QRectF(canvas.left(), canvas.top(), canvas.width(), around.top() - canvas.top()),
          QRectF(canvas.left(), around.bottom(), canvas.width(), canvas.bottom() - around.bottom()),
          QRectF(canvas.left(), around.top(), around.left() - canvas.left(), around.height()),
          QRectF(around.right(), around.top(), canvas.right() - around.right(), around.height())}) {
        // A box flush with a canvas edge leaves a band of no width or height on that side.
        if (band.width() > 0 && band.height() > 0) painter.fillRect(band, shade);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(withAlpha(RGBAColor::white(), 0.35), 1.5));
    // Outlines come after the shade so that it does not darken them. Each spotlight is stroked
    // separately, so overlapping ones both show their full contour.
    for (const Spotlight* spotlight : spotlights) painter.drawPath(AnnotationPaths::spotlight(*spotlight, offset));
    painter.restore();
}

void drawHighlighter(QPainter& painter, const Highlighter& stroke, QPointF offset) {
    // A single point has no segment to stroke.
    if (stroke.points.size() < 2) return;
    painter.save();
    // On transparent pixels Multiply gives just the source colour, so drawing into a sprite is not
    // enough to tint the picture below. drawItem therefore asks for Multiply again when the sprite
    // is put on the canvas.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    // The opacity replaces the colour's own alpha.
    painter.setPen(strokePen(withAlpha(stroke.color, stroke.opacity), std::max(stroke.strokeWidth, 4.0), Qt::RoundCap,
                             Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The whole stroke is one path, so the translucent colour is not laid down twice where the
    // stroke crosses itself.
    painter.drawPath(AnnotationPaths::polyline(stroke.points, offset));
    painter.restore();
}

// Draws either a filled tapered outline with a shadow or a stroked curve with filled heads.
// drawHoverHighlight makes the same choice with the same helpers, so a change to the decision here
// has to be made there too.
void drawArrow(QPainter& painter, const ArrowLine& arrow, QPointF offset) {
    // The negated comparison also rejects a NaN length, which a plain "<= 1" would let through.
    if (!(length(arrow.end - arrow.start) > 1)) return;
    const QColor color = arrow.color.toQColor();
    if (AnnotationPaths::wantsTaperedForm(arrow)) {
        // The tapered outline may be unavailable even when it is wanted; the arrow then falls
        // through to the stroked form.
        if (const std::optional<QPainterPath> path = AnnotationPaths::taperedArrow(arrow, offset)) {
            // The shadow goes down before the fill, otherwise it would darken the arrow itself.
            DropShadow::paint(painter, *path, {QPointF(0, 2), 6, 0.28});
            painter.fillPath(*path, color);
            return;
        }
    }
    const AnnotationPaths::StrokedArrow stroked = AnnotationPaths::strokedArrow(arrow, offset);
    painter.save();
    const double width = std::max(arrow.strokeWidth, 1.0);
    QPen pen = strokePen(color, width, Qt::RoundCap, Qt::RoundJoin);
    // Qt counts dash lengths in pen widths.
    const double w = arrow.strokeWidth;
    // With a stroke width of 4 the dash is 12 pixels and the gap 8, which gives the pattern {3,
    // 2}. Round caps add half a width at both ends, so about 16 pixels show as ink and 4 as gap.
    // Thin strokes fall back to 8 and 5 pixels.
    if (arrow.dash == LineDashStyle::dashed)
        pen.setDashPattern({std::max(3 * w, 8.0) / width, std::max(2 * w, 5.0) / width});
    // The dash is next to nothing, so its two round caps meet as a dot as wide as the pen. At
    // width 4 the dots stand about 8.8 pixels apart, centre to centre. Flat caps would make them
    // vanish.
    if (arrow.dash == LineDashStyle::dotted) pen.setDashPattern({0.01 / width, std::max(2.2 * w, 6.0) / width});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stroked.curve);
    // Heads are filled, not stroked with the dashed pen, so they stay solid on dashed and dotted
    // arrows.
    for (const QPolygonF& head : stroked.heads) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addPolygon(head);
        path.closeSubpath();
        painter.fillPath(path, color);
    }
    painter.restore();
}

void drawShape(QPainter& painter, const Shape& shape, QPointF offset) {
    const QPainterPath path = AnnotationPaths::shape(shape, offset);
    // The fill comes first, so the inner half of the centred border lies on top of it. Colours and
    // pen go in as arguments and the painter's state is untouched, which is why no save and
    // restore is needed.
    if (shape.fillColor.alpha > 0.01) painter.fillPath(path, shape.fillColor.toQColor());
    if (shape.strokeWidth > 0.1 && shape.strokeColor.alpha > 0.01) {
        painter.strokePath(path,
                           strokePen(shape.strokeColor.toQColor(), shape.strokeWidth, Qt::FlatCap, Qt::RoundJoin));
    }
}

// Paints bubble, bubble border and then the lines of text. All positions come from the measured
// box, which drawHoverHighlight measures in the same way, so text and highlight agree.
void drawText(QPainter& painter, const Text& text, QPointF offset) {
    const MeasuredTextBox box = AnnotationGeometry::textBox(text);
    const QRectF rect = box.boxRect.translated(offset);
    if (text.showBackground && text.backgroundColor.alpha > 0.01) {
        const std::optional<QPointF> tip = text.pointerTip ? std::optional(*text.pointerTip + offset) : std::nullopt;
        const QPainterPath bubble = VorlixShapePaths::speechBubblePath(rect, box.cornerRadius, tip);
        DropShadow::paint(painter, bubble, {QPointF(0, 3), 10, 0.34});
        painter.fillPath(bubble, text.backgroundColor.toQColor());
        // The border belongs to the bubble: text without a visible background gets none, whatever
        // showBorder says.
        if (text.showBorder) {
            painter.strokePath(bubble, strokePen(withAlpha(RGBAColor::white(), 0.92),
                                                 std::max(0.07 * text.fontSize, 1.8), Qt::FlatCap, Qt::RoundJoin));
        }
    }
    // Written as a comparison so that a NaN size also becomes 10.
    const double size = text.fontSize > 10 ? text.fontSize : 10;
    const AnnotationTypeface face =
        text.isBold ? AnnotationTypeface::pingFangSemibold : AnnotationTypeface::pingFangRegular;
    // The outline is for text lying directly on the picture; a bubble switches it off.
    const bool outlined = text.hasOutline && !text.showBackground;
    const RGBAColor& c = text.textColor;
    // The mean of the three channels decides. Yellow (1, 1, 0) gives 0.67 and a black outline,
    // pure red gives 0.33 and a white one.
    const QColor outlineColor = (c.red + c.green + c.blue) / 3 > 0.55 ? Qt::black : Qt::white;
    painter.save();
    for (qsizetype j = 0; j < box.wrappedLines.size(); ++j) {
        const QString& content = box.wrappedLines[j];
        // An empty line is looked up as a space, so it still yields a line with metrics. In a band
        // 28 high, with ascent 18 and descent 6, the spare 4 is split in two and the baseline lies
        // 20 below the band's top.
        const std::shared_ptr<const GlyphLine> line =
            GlyphLineCache::line(face, size, content.isEmpty() ? QStringLiteral(" ") : content);
        // The glyph box is centred in the line's band.
        const QPointF baseline(rect.left() + box.textInsets.width(),
                               rect.top() + box.textInsets.height() + j * box.lineHeight + line->ascent +
                                   (box.lineHeight - line->ascent - line->descent) / 2);
        // The stroke is centred on the glyph edge. Drawing the glyphs afterwards covers its inner
        // half, so the letters keep their weight and only the outer half shows.
        if (outlined) {
            // Stroke width 4.5 % of the font size, as the text system's outline attribute has it.
            painter.strokePath(line->outline.translated(baseline), strokePen(outlineColor, 0.045 * size));
        }
        painter.setPen(c.toQColor());
        GlyphLineCache::draw(painter, *line, baseline);
    }
    painter.restore();
}

void drawCounter(QPainter& painter, const Counter& counter, QPointF offset) {
    const QPointF center = counter.center + offset;
    const std::optional<QPointF> tip = counter.tailTip ? std::optional(*counter.tailTip + offset) : std::nullopt;
    // Badge and tail go into one path, so shadow, fill and border treat them as a single shape.
    const QPainterPath badge = VorlixShapePaths::counterTeardropPath(center, counter.radius, counter.shape, tip);
    DropShadow::paint(painter, badge, {QPointF(0, 2.5), 8, 0.36});
    painter.fillPath(badge, counter.fillColor.toQColor());
    if (counter.showBorder) {
        painter.strokePath(badge, strokePen(withAlpha(RGBAColor::white(), 0.96), std::max(0.13 * counter.radius, 2.0),
                                            Qt::FlatCap, Qt::RoundJoin));
    }
    const QString digits = QString::number(counter.number);
    // Longer numbers get smaller type to fit the badge. At radius 20 one digit is set at 23, two
    // at 19 and three or more at 15.6. A minus sign counts as a character.
    const double scale = digits.size() == 1 ? 1.15 : digits.size() == 2 ? 0.95 : 0.78;
    const std::shared_ptr<const GlyphLine> line =
        GlyphLineCache::line(AnnotationTypeface::helveticaBold, counter.radius * scale, digits);
    painter.save();
    painter.setPen(counter.textColor.toQColor());
    // Half the difference of ascent and descent centres the glyph box on the badge. With 15 and 5
    // the baseline is 5 below the centre, and the box reaches 10 up and 10 down.
    GlyphLineCache::draw(painter, *line,
                         QPointF(center.x() - line->width / 2, center.y() + (line->ascent - line->descent) / 2));
    painter.restore();
}

void drawFreehand(QPainter& painter, const Freehand& stroke, QPointF offset) {
    if (stroke.points.size() < 2) return;
    // Here the colour's alpha and the stroke's opacity multiply, 0.8 and 0.5 giving 0.4, whereas a
    // highlighter's opacity replaces the alpha.
    painter.strokePath(AnnotationPaths::smoothedStroke(stroke.points, offset),
                       strokePen(withAlpha(stroke.color, stroke.color.alpha * stroke.opacity),
                                 std::max(stroke.strokeWidth, 1.0), Qt::RoundCap, Qt::RoundJoin));
}

void drawRuler(QPainter& painter, const Ruler& ruler, QPointF offset) {
    const QPointF s = ruler.start + offset;
    const QPointF e = ruler.end + offset;
    const double distance = length(e - s);
    if (!(distance > 1)) return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The dark line is wider than the coloured one that follows, 3.5 against 1.8, so a rim of 0.85
    // remains on both sides and keeps the ruler readable on any background.
    painter.setPen(strokePen(withAlpha(RGBAColor::black(), 0.45), 3.5));
    painter.drawLine(s, e);
    painter.setPen(strokePen(ruler.color.toQColor(), 1.8));
    painter.drawPath(AnnotationPaths::ruler(ruler.start, ruler.end, offset));

    const int factor = RulerScaleFactors::rawValue(ruler.scaleFactor);
    // The length is in image pixels, divided by the scale factor: 300 pixels at a factor of 2 read
    // "150pt".
    const QString label = QString::number(std::round(distance / factor), 'f', 0) +
                          (ruler.scaleFactor == RulerScaleFactor::x1 ? QStringLiteral("px") : QStringLiteral("pt"));
    const std::shared_ptr<const GlyphLine> line = GlyphLineCache::line(AnnotationTypeface::menloBold, 12, label);
    const QPointF mid = (s + e) / 2;
    // The padding is 6 left and right and 3 above and below. The pill is painted after the line
    // and covers its middle.
    const QSizeF pill(line->width + 12, line->ascent + line->descent + 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ruler.color.toQColor());
    painter.drawRoundedRect(QRectF(mid - QPointF(pill.width() / 2, pill.height() / 2), pill), pill.height() / 2,
                            pill.height() / 2);
    painter.setPen(Qt::white);
    GlyphLineCache::draw(painter, *line,
                         QPointF(mid.x() - line->width / 2, mid.y() + (line->ascent - line->descent) / 2));
    painter.restore();
}

}  // namespace

// Runs the passes in a fixed order: dimming, highlighters, magnifier link lines, then the
// remaining kinds in list order. Since dimming comes first, later items keep their full brightness
// even outside a spotlight. Blur and erase regions are not painted here but by drawBlurErase.
void drawAnnotations(QPainter& painter, const std::vector<AnnotationItem>& annotations, const CanvasLayout& layout,
                     const QImage& magnifierSource, double spotlightDimOpacity,
                     std::optional<QUuid> hiddenAnnotationID) {
    const QPointF offset = layout.imageRect.topLeft();
    std::vector<const AnnotationItem*> visible;
    std::vector<const Spotlight*> spotlights;
    for (const AnnotationItem& item : annotations) {
        if (hiddenAnnotationID && item.id == *hiddenAnnotationID) continue;
        // The pointers refer into the caller's vector, which must not change during the call.
        visible.push_back(&item);
        if (const auto* spotlight = std::get_if<Spotlight>(&item.kind)) spotlights.push_back(spotlight);
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    drawSpotlightDimming(painter, spotlights, layout, spotlightDimOpacity);
    const MagnifierRenderer::Links links = MagnifierRenderer::links(visible, annotations);
    // The root of the determinant is the scale of a uniform transform: a scale of 2 has
    // determinant 4. Rotation leaves it alone and abs takes care of mirroring.
    const double deviceScale = std::sqrt(std::abs(painter.worldTransform().determinant()));
    // Each item is drawn once into a sprite and blitted while it stays the same: a redraw of the
    // live canvas then costs about one blit per item.
    const auto drawItem = [&](const AnnotationItem& item) {
        QByteArray key = spriteKey(item, offset);
        // A magnifier's picture depends on more than its own fields: whether it serves as a
        // source, which image it enlarges and where its source's centre lies. Without these bytes
        // it would keep an old sprite after the image or the linked magnifier changed.
        if (const auto* magnifier = std::get_if<Magnifier>(&item.kind)) {
            QDataStream out(&key, QIODevice::Append);
            out << links.sources.contains(item.id) << magnifierSource.cacheKey();
            const Magnifier* source =
                item.magnifierSourceID ? links.sourceMagnifiers.value(*item.magnifierSourceID, nullptr) : nullptr;
            // Without a link, or when the linked magnifier is not found, the magnifier's own
            // centre takes the place.
            out << (source ? source->center : magnifier->center);
        }
        const bool highlighter = std::holds_alternative<Highlighter>(item.kind);
        SpriteCache::draw(
            painter, key, spriteBounds(item, offset, deviceScale),
            [&](QPainter& sprite) {
            // The empty catch-all lets a newly added kind compile without being drawn, so a new
            // kind needs a case here and, if it has a shadow or wide border, in spriteBounds.
            std::visit(
                Overloaded{
                    [&](const ArrowLine& arrow) { drawArrow(sprite, arrow, offset); },
                    [&](const Shape& shape) { drawShape(sprite, shape, offset); },
                    [&](const Text& text) { drawText(sprite, text, offset); },
                    [&](const Counter& counter) { drawCounter(sprite, counter, offset); },
                    [&](const Freehand& stroke) { drawFreehand(sprite, stroke, offset); },
                    [&](const Highlighter& stroke) { drawHighlighter(sprite, stroke, offset); },
                    [&](const Magnifier&) { MagnifierRenderer::draw(sprite, item, links, offset, magnifierSource); },
                    [&](const Ruler& ruler) { drawRuler(sprite, ruler, offset); },
                    [](const auto&) {},
                },
                item.kind);
            },
            highlighter ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver);
    };
    // Highlighters go first, so they tint the picture but not the arrows, texts and shapes above
    // them.
    for (const AnnotationItem* item : visible) {
        if (std::holds_alternative<Highlighter>(item->kind)) drawItem(*item);
    }
    // Placed between the two loops, the link lines cross over highlighters and run beneath the
    // magnifiers they connect.
    MagnifierRenderer::drawLinkLines(painter, visible, links, offset);
    for (const AnnotationItem* item : visible) {
        // Highlighters, spotlights and pixel effects have their own passes.
        if (!std::holds_alternative<Highlighter>(item->kind) && !std::holds_alternative<Spotlight>(item->kind) &&
            !std::holds_alternative<BlurErase>(item->kind)) {
            drawItem(*item);
        }
    }
    painter.restore();
}

}  // namespace AnnotationCompositor
