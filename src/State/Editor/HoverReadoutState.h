#pragma once

#include "Models/Editor/SampledPixelColor.h"
#include "Models/Editor/SmartRulerMeasurement.h"

#include <QImage>
#include <QObject>
#include <QPointF>

#include <optional>

// The readouts that follow the pointer over the editor canvas, kept apart from the editor's own
// fields so a pointer movement notifies only the loupe and readout views. Main thread only.
class HoverReadoutState final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<SampledPixelColor>& hoveredSample() const { return hoveredSample_; }
    const std::optional<QPointF>& hoveredCanvasPoint() const { return hoveredCanvasPoint_; }
    const std::optional<QPointF>& hoveredViewPoint() const { return hoveredViewPoint_; }
    const std::optional<QImage>& hoveredLoupePatch() const { return hoveredLoupePatch_; }
    const std::optional<SmartRulerMeasurement>& smartRulerPreview() const { return smartRulerPreview_; }
    bool isOptionPressed() const { return isOptionPressed_; }
    bool isShiftPressed() const { return isShiftPressed_; }

    void setHoveredSample(const std::optional<SampledPixelColor>& value);
    void setHoveredCanvasPoint(const std::optional<QPointF>& value);
    void setHoveredViewPoint(const std::optional<QPointF>& value);
    void setHoveredLoupePatch(const std::optional<QImage>& value);
    void setSmartRulerPreview(const std::optional<SmartRulerMeasurement>& value);
    void setIsOptionPressed(bool value);
    void setIsShiftPressed(bool value);

    // Everything that follows the pointer; the modifier flags follow the keyboard and stay.
    void clearHover();

signals:
    void changed();

private:
    std::optional<SampledPixelColor> hoveredSample_;
    std::optional<QPointF> hoveredCanvasPoint_;
    std::optional<QPointF> hoveredViewPoint_;
    std::optional<QImage> hoveredLoupePatch_;
    std::optional<SmartRulerMeasurement> smartRulerPreview_;
    bool isOptionPressed_ = false;
    bool isShiftPressed_ = false;
};
