/*
 * Snaps, compares and prints slider values.
 */
#include "Models/SliderValue.h"

#include <cmath>
#include <limits>

namespace SliderValue {

double snapped(double value, double step, double lower, double upper) {
    double v = value;
    // Rounding to four decimals removes binary noise: 0.29 with step 0.1 gives 0.3, not
    // 0.30000000000000004.
    if (step > 0) v = std::round(step * std::round(v / step) * 10000) / 10000;
    // The negated test also sends NaN to the lower limit. Clamping after snapping lets a limit off
    // the step grid win: 14 with step 5 and upper 12 snaps to 15, then becomes 12.
    if (!(v > lower)) v = lower;
    if (upper < v) v = upper;
    return v;
}

bool differs(double newValue, double current) { return std::abs(newValue - current) > 1e-9; }

QString formatted(double value, int precision, const QString& unit) {
    if (precision > 0) return QString::number(value, 'f', precision) + unit;
    const double rounded = std::round(value);
    // Beyond what a 64-bit integer holds there is no whole-number text.
    if (!std::isfinite(rounded) || std::abs(rounded) > 9.2e18) return QStringLiteral("—") + unit;
    return QString::number(static_cast<long long>(rounded)) + unit;
}

}  // namespace SliderValue
