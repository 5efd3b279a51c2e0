#pragma once

#include <QString>

#include <optional>
#include <utility>

// The small rules the geometry panels show and write by.
namespace InspectorGeometry {

// "1920 × 1080": the multiplication sign between two spaces.
QString sizeText(long long width, long long height);
// A straighten nudge: a step of 0 levels; otherwise the sum kept to one decimal (halves away from
// zero, so repeated nudges never collect float residue) within −45…45.
double nudgedStraightenAngle(double angle, double step);
// The width and height captions of the resize fields, naming the long and short side of the image.
std::pair<QString, QString> resizeCaptions(std::optional<std::pair<int, int>> imageSize);

}  // namespace InspectorGeometry
