/*
 * Stores the pointer readouts and modifier flags, and emits one shared changed signal when a
 * setter receives a different value. Listeners learn that something changed, not which field, and
 * read the getters again. Each setter stores before it emits, so a listener sees the new value.
 */
#include "State/Editor/HoverReadoutState.h"

#include "Models/ExactEquality.h"

namespace {

// Compares image identity through the cache key, not pixels: shared copies match, while separately
// built images with equal pixels count as different. This keeps the check cheap during pointer
// movement.
bool samePatch(const std::optional<QImage>& a, const std::optional<QImage>& b) {
    return a.has_value() == b.has_value() && (!a || a->cacheKey() == b->cacheKey());
}

}  // namespace

void HoverReadoutState::setHoveredSample(const std::optional<SampledPixelColor>& value) {
    if (hoveredSample_ == value) return;
    hoveredSample_ = value;
    emit changed();
}

void HoverReadoutState::setHoveredCanvasPoint(const std::optional<QPointF>& value) {
    if (ExactEquality::same(hoveredCanvasPoint_, value)) return;
    hoveredCanvasPoint_ = value;
    emit changed();
}

void HoverReadoutState::setHoveredViewPoint(const std::optional<QPointF>& value) {
    if (ExactEquality::same(hoveredViewPoint_, value)) return;
    hoveredViewPoint_ = value;
    emit changed();
}

void HoverReadoutState::setHoveredLoupePatch(const std::optional<QImage>& value) {
    if (samePatch(hoveredLoupePatch_, value)) return;
    hoveredLoupePatch_ = value;
    emit changed();
}

void HoverReadoutState::setSmartRulerPreview(const std::optional<SmartRulerMeasurement>& value) {
    if (smartRulerPreview_ == value) return;
    smartRulerPreview_ = value;
    emit changed();
}

void HoverReadoutState::setIsOptionPressed(bool value) {
    if (isOptionPressed_ == value) return;
    isOptionPressed_ = value;
    emit changed();
}

void HoverReadoutState::setIsShiftPressed(bool value) {
    if (isShiftPressed_ == value) return;
    isShiftPressed_ = value;
    emit changed();
}

// Going through the setters means fields that are already empty emit nothing; a full clear emits
// changed up to five times.
void HoverReadoutState::clearHover() {
    setHoveredSample(std::nullopt);
    setHoveredCanvasPoint(std::nullopt);
    setHoveredViewPoint(std::nullopt);
    setHoveredLoupePatch(std::nullopt);
    setSmartRulerPreview(std::nullopt);
}
