#pragma once

#include <QString>

// The rules of the inspector slider row: snapping to a step, clamping, when a write happens and
// how the value reads.
namespace SliderValue {

// round(step·round(v/step)·10000)/10000 (halves away from zero) when step > 0, then clamped.
double snapped(double value, double step, double lower, double upper);
// A write happens only for a change of more than 1e-9.
bool differs(double newValue, double current);
// precision 0: whole number (half away from zero) + unit; else "%.Nf" + unit, always with a dot.
QString formatted(double value, int precision, const QString& unit);

}  // namespace SliderValue
