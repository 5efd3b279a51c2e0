/*
 * Keeps the values shown for the hovered point and emits changed() when one of them becomes
 * different. The setters compare first, store second and emit last, so a receiver reads the new
 * value and a repeated one causes no notification.
 */
#include "State/HoverReadoutState.h"

#include "Models/ExactEquality.h"

namespace {

// QImage::cacheKey() identifies the image data without walking its pixels, so two images built
// separately with equal pixels still count as different. The has_value() comparison comes first
// and keeps `b->` valid.
bool samePatch(const std::optional<QImage>& a, const std::optional<QImage>& b) {
    return a.has_value() == b.has_value() && (!a || a->cacheKey() == b->cacheKey());
}

}  // namespace

void HoverReadoutState::setHoveredSample(const std::optional<SampledPixelColor>& value) {
    if (m_hoveredSample == value) return;
    m_hoveredSample = value;
    emit changed();
}

void HoverReadoutState::setHoveredCanvasPoint(const std::optional<QPointF>& value) {
    if (ExactEquality::same(m_hoveredCanvasPoint, value)) return;
    m_hoveredCanvasPoint = value;
    emit changed();
}

void HoverReadoutState::setHoveredViewPoint(const std::optional<QPointF>& value) {
    if (ExactEquality::same(m_hoveredViewPoint, value)) return;
    m_hoveredViewPoint = value;
    emit changed();
}

void HoverReadoutState::setHoveredLoupePatch(const std::optional<QImage>& value) {
    if (samePatch(m_hoveredLoupePatch, value)) return;
    m_hoveredLoupePatch = value;
    emit changed();
}

void HoverReadoutState::setSmartRulerPreview(const std::optional<SmartRulerMeasurement>& value) {
    if (m_smartRulerPreview == value) return;
    m_smartRulerPreview = value;
    emit changed();
}

void HoverReadoutState::setIsOptionPressed(bool value) {
    if (m_isOptionPressed == value) return;
    m_isOptionPressed = value;
    emit changed();
}

void HoverReadoutState::setIsShiftPressed(bool value) {
    if (m_isShiftPressed == value) return;
    m_isShiftPressed = value;
    emit changed();
}

// Clearing through the setters emits changed() once per value that was set, and not at all when
// the five are already empty.
void HoverReadoutState::clearHover() {
    setHoveredSample(std::nullopt);
    setHoveredCanvasPoint(std::nullopt);
    setHoveredViewPoint(std::nullopt);
    setHoveredLoupePatch(std::nullopt);
    setSmartRulerPreview(std::nullopt);
}
