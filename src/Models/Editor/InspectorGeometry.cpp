/*
 * Formats sizes, steps the straighten angle and picks resize captions, as free functions without
 * state.
 */
#include "Models/Editor/InspectorGeometry.h"

#include "Models/L10n.h"

#include <algorithm>
#include <cmath>

namespace InspectorGeometry {

QString sizeText(long long width, long long height) {
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

double nudgedStraightenAngle(double angle, double step) {
    if (step == 0) return 0;
    // Rounding comes before the clamp, so the limits stay exact: 44.8 nudged by 0.5 gives 45.3,
    // then 45.
    return std::clamp(std::round((angle + step) * 10) / 10, -45.0, 45.0);
}

std::pair<QString, QString> resizeCaptions(std::optional<std::pair<int, int>> imageSize) {
    // An unknown size and a square have no long side, so both get the plain captions.
    if (!imageSize || imageSize->first == imageSize->second) {
        return {L10n::text(QStringLiteral("宽度")), L10n::text(QStringLiteral("高度"))};
    }
    if (imageSize->first > imageSize->second) {
        return {L10n::text(QStringLiteral("宽度（长边）")), L10n::text(QStringLiteral("高度（短边）"))};
    }
    return {L10n::text(QStringLiteral("宽度（短边）")), L10n::text(QStringLiteral("高度（长边）"))};
}

}  // namespace InspectorGeometry
