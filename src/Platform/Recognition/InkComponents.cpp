/*
 * Scans the image row by row and, from each ink pixel not yet reached, floods its whole connected
 * group with an explicit stack, growing one box around it.
 */
#include "Platform/Recognition/InkComponents.h"

#include <QPoint>

#include <algorithm>
#include <vector>

QList<QRect> inkComponents(const QImage& grey, int level, Neighbours neighbours) {
    const int w = grey.width(), h = grey.height();
    std::vector<bool> seen(size_t(w) * h, false);
    std::vector<QPoint> stack;
    QList<QRect> components;
    const uchar* bits = grey.constBits();
    // Pixels are read as one byte each, and rows are stepped by this, not by the width: Qt pads
    // rows to four bytes (5 px take 8).
    const qsizetype stride = grey.bytesPerLine();
    const auto ink = [&](int x, int y) { return bits[y * stride + x] < level; };
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * w + x0] || !ink(x0, y0)) continue;
            int left = x0, right = x0, top = y0, bottom = y0;
            stack.assign(1, QPoint(x0, y0));
            // Marked when pushed, not when popped, so that no pixel enters the stack twice.
            seen[size_t(y0) * w + x0] = true;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (neighbours == Neighbours::four && dx != 0 && dy != 0) continue;
                        const int x = p.x() + dx, y = p.y() + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h || seen[size_t(y) * w + x] || !ink(x, y)) continue;
                        seen[size_t(y) * w + x] = true;
                        stack.emplace_back(x, y);
                    }
                }
            }
            // Both corners are inked rows and columns inside the box: a lone pixel gives a box of
            // 1 by 1.
            components.append(QRect(QPoint(left, top), QPoint(right, bottom)));
        }
    }
    return components;
}
