/*
 * Turns an image into a tree of outline boxes with OpenCV: made grey, scaled, split into black and
 * white, then traced. Each contour becomes the node of the same index, and OpenCV's parent links
 * become child lists. Boxes are fractions of the scaled mask, so they hold at any image size.
 */
#include "Platform/Recognition/ContourDetector.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace ContourDetector {

ContourTree detect(const QImage& image, bool darkOnLight, int maximumDimension) {
    ContourTree tree;
    if (image.isNull() || image.depth() != 32 || maximumDimension < 1) return tree;
    try {
        // Wraps the image's pixels without copying; they are only read. Rows may be padded, hence
        // the explicit stride.
        const cv::Mat rgba(image.height(), image.width(), CV_8UC4, const_cast<uchar*>(image.constBits()),
                           size_t(image.bytesPerLine()));
        cv::Mat grey;
        cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
        const double scale = double(maximumDimension) / std::max(image.width(), image.height());
        if (scale != 1) {
            // A thin side could round to 0, which resize refuses: 4000 × 1 brought to 1000 gives a
            // height of 0.25, kept at 1.
            const cv::Size size(std::max(1, int(std::lround(image.width() * scale))),
                                std::max(1, int(std::lround(image.height() * scale))));
            cv::Mat resized;
            cv::resize(grey, resized, size, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
            grey = resized;
        }
        cv::Mat mask;
        cv::threshold(grey, mask, 0, 255, (darkOnLight ? cv::THRESH_BINARY_INV : cv::THRESH_BINARY) | cv::THRESH_OTSU);
        std::vector<std::vector<cv::Point>> contours;
        std::vector<cv::Vec4i> hierarchy;
        cv::findContours(mask, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);
        const double width = mask.cols;
        const double height = mask.rows;
        // Sized up front, so a child can be added to its parent whichever comes first.
        tree.nodes.resize(contours.size());
        for (std::size_t i = 0; i < contours.size(); ++i) {
            // In a mask 100 high, a box at y 10 and 20 high gets its bottom at 1 - 30/100 = 0.7.
            const cv::Rect box = cv::boundingRect(contours[i]);
            // Converted once to the bottom-left unit square the shape finder expects.
            tree.nodes[i].normalizedBox =
                QRectF(box.x / width, 1 - (box.y + box.height) / height, box.width / width, box.height / height);
            const int parent = hierarchy[i][3];
            if (parent < 0)
                tree.topLevel.push_back(int(i));
            else
                tree.nodes[std::size_t(parent)].children.push_back(int(i));
        }
    } catch (const cv::Exception&) {
        return {};
    }
    return tree;
}

}  // namespace ContourDetector
