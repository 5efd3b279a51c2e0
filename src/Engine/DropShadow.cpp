#include "Engine/DropShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DropShadow {
namespace {

// One running-sum box pass of the given radius over `count` samples `stride` bytes apart.
void boxPass(std::uint8_t* data, int count, qsizetype stride, int radius, std::vector<std::uint8_t>& scratch) {
    scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<size_t>(i)] = data[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    auto at = [&](int i) { return i < 0 || i >= count ? 0 : int(scratch[static_cast<size_t>(i)]); };
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
        data[i * stride] = static_cast<std::uint8_t>((sum + window / 2) / window);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

}  // namespace

void blurAlpha(QImage& mask, double sigma) {
    if (sigma <= 0 || mask.isNull()) return;
    // Three box passes of width w approximate a Gaussian with sigma² = (w² − 1) / 4.
    const int width = std::max(1, static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))));
    const int radius = width / 2;
    if (radius == 0) return;
    std::vector<std::uint8_t> scratch;
    const qsizetype stride = mask.bytesPerLine();
    std::uint8_t* bits = mask.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < mask.height(); ++y) boxPass(bits + y * stride, mask.width(), 1, radius, scratch);
        for (int x = 0; x < mask.width(); ++x) boxPass(bits + x, mask.height(), stride, radius, scratch);
    }
}

void paint(QImage& target, const QPainterPath& shape, const Style& style) {
    QImage mask(target.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path = shape.translated(style.offset);
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path, Qt::black);
    }
    blurAlpha(mask, style.blur / 2);
    QPainter painter(&target);
    painter.setOpacity(style.opacity);
    painter.drawImage(0, 0, mask);  // an Alpha8 image draws as black of that alpha
}

}  // namespace DropShadow
