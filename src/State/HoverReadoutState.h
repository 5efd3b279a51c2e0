#pragma once

#include "Models/SampledPixelColor.h"
#include "Models/SmartRulerMeasurement.h"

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

    const std::optional<SampledPixelColor>& hoveredSample() const { return m_hoveredSample; }
    const std::optional<QPointF>& hoveredCanvasPoint() const { return m_hoveredCanvasPoint; }
    const std::optional<QPointF>& hoveredViewPoint() const { return m_hoveredViewPoint; }
    const std::optional<QImage>& hoveredLoupePatch() const { return m_hoveredLoupePatch; }
    const std::optional<SmartRulerMeasurement>& smartRulerPreview() const { return m_smartRulerPreview; }
    bool isOptionPressed() const { return m_isOptionPressed; }
    bool isShiftPressed() const { return m_isShiftPressed; }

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
    std::optional<SampledPixelColor> m_hoveredSample;
    std::optional<QPointF> m_hoveredCanvasPoint;
    std::optional<QPointF> m_hoveredViewPoint;
    std::optional<QImage> m_hoveredLoupePatch;
    std::optional<SmartRulerMeasurement> m_smartRulerPreview;
    bool m_isOptionPressed = false;
    bool m_isShiftPressed = false;
};
