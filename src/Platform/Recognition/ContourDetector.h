#pragma once

#include <QImage>
#include <QRectF>

#include <vector>

// Closed outlines of the shapes in an image, as a tree (an outline holds the outlines inside it).
struct ContourTree {
    struct Node {
        // Bounding box in the unit square with the origin at the bottom left.
        QRectF normalizedBox;
        std::vector<int> children;  // indices into nodes
    };
    std::vector<Node> nodes;
    std::vector<int> topLevel;
};

namespace ContourDetector {

// One pass over `image` (bitmap convention) reduced so its longer side is `maximumDimension`:
// grey, split at Otsu's threshold, with dark shapes on light ground as the foreground when
// `darkOnLight` is set and light on dark otherwise. An empty tree when nothing could be read.
ContourTree detect(const QImage& image, bool darkOnLight, int maximumDimension);

}  // namespace ContourDetector
