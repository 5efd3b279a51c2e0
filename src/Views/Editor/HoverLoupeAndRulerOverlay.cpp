/*
 * Draws the smart ruler and the pixel loupe from two sources: the input set by the editor and the
 * hover state that follows the pointer. A change in either leads to refresh, which works out the
 * bounds of the marks and schedules a repaint of that area. Bounds and painting both start from
 * rulerLayout and loupeLayout, computed afresh each time, so whatever a paint method draws must
 * also fit in contentBounds or it will leave traces behind.
 */
#include "Views/Editor/HoverLoupeAndRulerOverlay.h"

#include "Engine/DropShadow.h"
#include "Models/Editor/HoverLoupeGeometry.h"
#include "State/Editor/HoverReadoutState.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Editor/CapsuleLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double columnSpacing = 5;
constexpr double swatchSide = 12;
constexpr double readoutInsetX = 7;
constexpr double readoutInsetY = 3;

QFont readoutFont() { return StudioFonts::monospaced(10, QFont::DemiBold); }

}  // namespace

// The ruler's geometry for one pass, in the layer's coordinates, shared by contentBounds and
// paintRuler.
struct HoverLoupeAndRulerOverlay::RulerLayout {
    RulerSubMode mode;
    HoverLoupeGeometry::RulerPlacement place;
    CapsuleLabel label;
    QRectF labelRect;
};

// The loupe's geometry and readout for one pass. The magnified image is not kept here; paintLoupe
// reads it from the hover state.
struct HoverLoupeAndRulerOverlay::LoupeLayout {
    QRectF patch;
    QRectF row;  // the readout capsule under the patch
    QString text;
    SampledPixelColor sample;
};

HoverLoupeAndRulerOverlay::HoverLoupeAndRulerOverlay(HoverReadoutState& hoverState, QWidget* parent)
    : QWidget(parent), hoverState_(hoverState) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&hoverState_, &HoverReadoutState::changed, this, &HoverLoupeAndRulerOverlay::refresh);
}

void HoverLoupeAndRulerOverlay::setInput(const Input& input) {
    // The editor sends its input on every change of state, mostly with the same values; those end
    // here.
    if (input == input_) return;
    input_ = input;
    refresh();
}

bool HoverLoupeAndRulerOverlay::isShowingRuler() const {
    // rulerLayout dereferences both the sub-mode and the preview on the strength of this check.
    return input_.smartRulerMode && RulerSubModes::isSmartEdge(*input_.smartRulerMode) &&
           hoverState_.smartRulerPreview().has_value();
}

bool HoverLoupeAndRulerOverlay::isShowingLoupe() const {
    // All four are required together: loupeLayout and paintLoupe dereference the point, sample and
    // patch without testing them again.
    return hoverState_.isOptionPressed() && hoverState_.hoveredViewPoint() && hoverState_.hoveredSample() &&
           hoverState_.hoveredLoupePatch();
}

QRectF HoverLoupeAndRulerOverlay::loupePatchRect() const {
    const std::optional<LoupeLayout> loupe = loupeLayout();
    return loupe ? loupe->patch : QRectF();
}

std::optional<HoverLoupeAndRulerOverlay::RulerLayout> HoverLoupeAndRulerOverlay::rulerLayout() const {
    if (!isShowingRuler()) return std::nullopt;
    const RulerSubMode mode = *input_.smartRulerMode;
    const SmartRulerMeasurement& m = *hoverState_.smartRulerPreview();
    const HoverLoupeGeometry::RulerPlacement place = HoverLoupeGeometry::rulerPlacement(
        m, mode, input_.canvasLayout.canvasSize, input_.canvasLayout.imageRect.topLeft(), size());
    const qint64 length = HoverLoupeGeometry::rulerLength(m, mode, input_.rulerScaleFactor);
    const CapsuleLabel label{HoverLoupeGeometry::rulerLabelText(mode, length, input_.rulerScaleFactor),
                             StudioFonts::monospaced(10.5, QFont::Bold), QSizeF(6, 2), input_.rulerColor.toQColor()};
    return RulerLayout{mode, place, label, label.rectCenteredAt(place.labelCenter)};
}

std::optional<HoverLoupeAndRulerOverlay::LoupeLayout> HoverLoupeAndRulerOverlay::loupeLayout() const {
    if (!isShowingLoupe()) return std::nullopt;
    const SampledPixelColor& sample = *hoverState_.hoveredSample();
    const QString text = ColorFormats::format(input_.colorFormat, sample.r, sample.g, sample.b, sample.a);
    const QFontMetricsF metrics(readoutFont());
    // Text 52 wide and 13 high gives a row 7 + 12 + 5 + 52 + 7 = 83 wide and 13 + 6 = 19 high. The
    // advance is rounded up so the last character is not cut.
    const QSizeF row(
        readoutInsetX + swatchSide + columnSpacing + std::ceil(metrics.horizontalAdvance(text)) + readoutInsetX,
        std::max(std::ceil(metrics.height()), swatchSide) + 2 * readoutInsetY);
    // A column centred on the placement point: the patch, then the readout.
    const double side = HoverLoupeGeometry::loupeSide;
    const QPointF c = HoverLoupeGeometry::loupeCenter(*hoverState_.hoveredViewPoint(), size());
    // For a patch side of 100 and a row 19 high the column is 100 + 5 + 19 = 124 high, so it
    // starts 62 above the centre.
    const double top = c.y() - (side + columnSpacing + row.height()) / 2;
    const QRectF patch(c.x() - side / 2, top, side, side);
    return LoupeLayout{patch, QRectF(QPointF(c.x() - row.width() / 2, patch.bottom() + columnSpacing), row), text,
                       sample};
}

void HoverLoupeAndRulerOverlay::refresh() {
    // The layer spans the whole canvas: repainting only the marks keeps a pointer move cheap.
    const QRect next = contentBounds();
    // The old area is included to erase marks that moved. When they vanish, next is null and the
    // union is just the old area; when both are null nothing is scheduled.
    update(paintedBounds_.united(next));
    paintedBounds_ = next;
}

QRect HoverLoupeAndRulerOverlay::contentBounds() const {
    QRectF bounds;
    if (const std::optional<RulerLayout> ruler = rulerLayout()) {
        // The ticks reach rulerTick to each side of the line; the extra 2 covers half the halo's
        // width of 3.5.
        const double reach = HoverLoupeGeometry::rulerTick + 2;
        // The ends may come in either order, hence normalized. A straight line has no thickness,
        // and the margin gives the rectangle an area before the label is joined.
        bounds = QRectF(ruler->place.start, ruler->place.end).normalized().adjusted(-reach, -reach, reach, reach);
        bounds = bounds.united(ruler->labelRect);
    }
    // The shadow reaches 10 points around the column and 4 further down.
    if (const std::optional<LoupeLayout> loupe = loupeLayout()) {
        // The shadow needs 10 at the sides and 14 below, so these margins leave 2 to spare.
        bounds = bounds.united(loupe->patch.united(loupe->row).adjusted(-12, -12, 12, 16));
    }
    // Rounded outward to whole pixels, with one more for antialiased edges.
    return bounds.isNull() ? QRect() : bounds.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void HoverLoupeAndRulerOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ruler goes first, so the loupe lies on top where they overlap.
    if (const std::optional<RulerLayout> ruler = rulerLayout()) paintRuler(painter, *ruler);
    if (const std::optional<LoupeLayout> loupe = loupeLayout()) paintLoupe(painter, *loupe);
}

void HoverLoupeAndRulerOverlay::paintRuler(QPainter& painter, const RulerLayout& ruler) const {
    const bool vertical = ruler.mode == RulerSubMode::smartVertical;
    // Ticks stand across the line: sideways for a vertical ruler, up and down otherwise.
    const QPointF tick =
        vertical ? QPointF(HoverLoupeGeometry::rulerTick, 0) : QPointF(0, HoverLoupeGeometry::rulerTick);
    QPainterPath path;
    path.moveTo(ruler.place.start);
    path.lineTo(ruler.place.end);
    for (const QPointF p : {ruler.place.start, ruler.place.end}) {
        path.moveTo(p - tick);
        path.lineTo(p + tick);
    }
    // A dark halo first, so the line reads on any picture.
    painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.45), 3.5));
    painter.strokePath(path, QPen(input_.rulerColor.toQColor(), 1.6));
    ruler.label.paint(painter, ruler.labelRect);
}

void HoverLoupeAndRulerOverlay::paintLoupe(QPainter& painter, const LoupeLayout& loupe) const {
    const QRectF& patch = loupe.patch;
    QPainterPath patchShape;
    patchShape.addRoundedRect(patch, 8, 8);
    QPainterPath capsule;
    capsule.addRoundedRect(loupe.row, loupe.row.height() / 2, loupe.row.height() / 2);
    // One shadow for both shapes, painted before either is filled, so neither casts its shadow
    // onto the other.
    DropShadow::paint(painter, patchShape.united(capsule), {QPointF(0, 4), 10, 0.55});

    // save and restore confine the clip and the smoothing change to the patch. The outline is
    // stroked after restore, since the clip would cut off its outer half.
    painter.save();
    painter.setClipPath(patchShape);
    // Hard pixel edges: one grid cell per image pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(patch, *hoverState_.hoveredLoupePatch());
    const int cells = HoverLoupeGeometry::loupePatchSide;
    const double cell = patch.width() / cells;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18), 0.5));
    // Starts at 1 and stops before cells, as the patch's border is drawn by the outline.
    for (int k = 1; k < cells; ++k) {
        painter.drawLine(QPointF(patch.left() + k * cell, patch.top()),
                         QPointF(patch.left() + k * cell, patch.bottom()));
        painter.drawLine(QPointF(patch.left(), patch.top() + k * cell), QPointF(patch.right(), patch.top() + k * cell));
    }
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    // Marks the middle cell. The integer division comes first: with 11 cells, 11 / 2 is 5, leaving
    // five cells on each side; an even count would have no exact middle.
    painter.drawRect(QRectF(patch.left() + cells / 2 * cell, patch.top() + cells / 2 * cell, cell, cell));
    painter.restore();
    painter.strokePath(patchShape, QPen(QColor::fromRgbF(1, 1, 1, 0.6), 1.5));

    painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.84));
    const QRectF swatch(loupe.row.left() + readoutInsetX, loupe.row.center().y() - swatchSide / 2, swatchSide,
                        swatchSide);
    QPainterPath swatchShape;
    swatchShape.addRoundedRect(swatch, 3, 3);
    painter.fillPath(swatchShape, loupe.sample.rgbaColor().toQColor());
    painter.strokePath(swatchShape, QPen(QColor::fromRgbF(1, 1, 1, 0.4), 0.8));
    painter.setFont(readoutFont());
    painter.setPen(Qt::white);
    // Uses the same insets as loupeLayout. In a row 83 wide the text starts at 7 + 12 + 5 = 24 and
    // ends at 76, exactly the 52 measured.
    const double textLeft = swatch.right() + columnSpacing;
    painter.drawText(
        QRectF(textLeft, loupe.row.top(), loupe.row.right() - readoutInsetX - textLeft, loupe.row.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, loupe.text);
}
