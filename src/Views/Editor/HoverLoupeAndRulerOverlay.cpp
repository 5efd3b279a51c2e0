#include "Views/Editor/HoverLoupeAndRulerOverlay.h"

#include "Engine/DropShadow.h"
#include "Models/HoverLoupeGeometry.h"
#include "State/HoverReadoutState.h"
#include "Views/Common/StudioFonts.h"
#include "Views/Editor/CapsuleLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double columnSpacing = 5;
constexpr double swatchSide = 12;

QFont readoutFont() { return StudioFonts::monospaced(10, QFont::DemiBold); }

// The readout row's size: insets 7/3, swatch, spacing 5, one line of text.
QSizeF readoutSize(const QString& text) {
    const QFontMetricsF metrics(readoutFont());
    const double lineHeight = std::max(std::ceil(metrics.height()), swatchSide);
    return {7 + swatchSide + columnSpacing + std::ceil(metrics.horizontalAdvance(text)) + 7, lineHeight + 6};
}

}  // namespace

HoverLoupeAndRulerOverlay::HoverLoupeAndRulerOverlay(HoverReadoutState& hoverState, QWidget* parent)
    : QWidget(parent), hoverState_(hoverState) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&hoverState_, &HoverReadoutState::changed, this, qOverload<>(&QWidget::update));
}

void HoverLoupeAndRulerOverlay::setInput(const Input& input) {
    if (input == input_) return;
    input_ = input;
    update();
}

bool HoverLoupeAndRulerOverlay::isShowingRuler() const {
    return input_.smartRulerMode && RulerSubModes::isSmartEdge(*input_.smartRulerMode) &&
           hoverState_.smartRulerPreview().has_value();
}

bool HoverLoupeAndRulerOverlay::isShowingLoupe() const {
    return hoverState_.isOptionPressed() && hoverState_.hoveredViewPoint() && hoverState_.hoveredSample() &&
           hoverState_.hoveredLoupePatch();
}

QRectF HoverLoupeAndRulerOverlay::loupePatchRect() const {
    if (!isShowingLoupe()) return {};
    const SampledPixelColor& sample = *hoverState_.hoveredSample();
    const QSizeF row = readoutSize(ColorFormats::format(input_.colorFormat, sample.r, sample.g, sample.b, sample.a));
    const double side = HoverLoupeGeometry::loupeSide;
    const double columnHeight = side + columnSpacing + row.height();
    const QPointF c = HoverLoupeGeometry::loupeCenter(*hoverState_.hoveredViewPoint(), size());
    return {c.x() - side / 2, c.y() - columnHeight / 2, side, side};
}

void HoverLoupeAndRulerOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isShowingRuler()) paintRuler(painter);
    if (isShowingLoupe()) paintLoupe(painter);
}

void HoverLoupeAndRulerOverlay::paintRuler(QPainter& painter) const {
    const RulerSubMode mode = *input_.smartRulerMode;
    const SmartRulerMeasurement& m = *hoverState_.smartRulerPreview();
    const HoverLoupeGeometry::RulerPlacement place = HoverLoupeGeometry::rulerPlacement(
        m, mode, input_.canvasLayout.canvasSize, input_.canvasLayout.imageRect.topLeft(), size());
    const bool vertical = mode == RulerSubMode::smartVertical;
    const QPointF tick = vertical ? QPointF(HoverLoupeGeometry::rulerTick, 0) : QPointF(0, HoverLoupeGeometry::rulerTick);
    QPainterPath path;
    path.moveTo(place.start);
    path.lineTo(place.end);
    for (const QPointF p : {place.start, place.end}) {
        path.moveTo(p - tick);
        path.lineTo(p + tick);
    }
    painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.45), 3.5));
    painter.strokePath(path, QPen(input_.rulerColor.toQColor(), 1.6));

    const qint64 length = HoverLoupeGeometry::rulerLength(m, mode, input_.rulerScaleFactor);
    const CapsuleLabel label{HoverLoupeGeometry::rulerLabelText(mode, length, input_.rulerScaleFactor),
                             StudioFonts::monospaced(10.5, QFont::Bold), QSizeF(6, 2), input_.rulerColor.toQColor()};
    label.paint(painter, label.rectCenteredAt(place.labelCenter));
}

void HoverLoupeAndRulerOverlay::paintLoupe(QPainter& painter) const {
    const SampledPixelColor& sample = *hoverState_.hoveredSample();
    const QString text = ColorFormats::format(input_.colorFormat, sample.r, sample.g, sample.b, sample.a);
    const QRectF patch = loupePatchRect();
    const QSizeF rowSize = readoutSize(text);
    const QRectF row(patch.center().x() - rowSize.width() / 2, patch.bottom() + columnSpacing, rowSize.width(),
                     rowSize.height());

    QPainterPath patchShape;
    patchShape.addRoundedRect(patch, 8, 8);
    QPainterPath capsule;
    capsule.addRoundedRect(row, row.height() / 2, row.height() / 2);
    DropShadow::paint(painter, patchShape.united(capsule), {QPointF(0, 4), 10, 0.55});

    painter.save();
    painter.setClipPath(patchShape);
    // Hard pixel edges: one grid cell per image pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(patch, *hoverState_.hoveredLoupePatch());
    const double cell = patch.width() / HoverLoupeGeometry::loupePatchSide;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18), 0.5));
    for (int k = 1; k < HoverLoupeGeometry::loupePatchSide; ++k) {
        painter.drawLine(QPointF(patch.left() + k * cell, patch.top()), QPointF(patch.left() + k * cell, patch.bottom()));
        painter.drawLine(QPointF(patch.left(), patch.top() + k * cell), QPointF(patch.right(), patch.top() + k * cell));
    }
    const int centre = HoverLoupeGeometry::loupePatchSide / 2;
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(patch.left() + centre * cell, patch.top() + centre * cell, cell, cell));
    painter.restore();
    painter.strokePath(patchShape, QPen(QColor::fromRgbF(1, 1, 1, 0.6), 1.5));

    painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.84));
    const QRectF swatch(row.left() + 7, row.center().y() - swatchSide / 2, swatchSide, swatchSide);
    QPainterPath swatchShape;
    swatchShape.addRoundedRect(swatch, 3, 3);
    painter.fillPath(swatchShape, sample.rgbaColor().toQColor());
    painter.strokePath(swatchShape, QPen(QColor::fromRgbF(1, 1, 1, 0.4), 0.8));
    painter.setFont(readoutFont());
    painter.setPen(Qt::white);
    painter.drawText(QRectF(swatch.right() + columnSpacing, row.top(), row.right() - 7 - swatch.right() - columnSpacing,
                            row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}
