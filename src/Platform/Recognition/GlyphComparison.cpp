#include "Platform/Recognition/GlyphComparison.h"

#include <QHash>
#include <QPainter>

#include <cmath>
#include <mutex>
#include <vector>

namespace GlyphComparison {
namespace {

constexpr int side = 24;  // compared at this size
constexpr int inkLevel = 160;

// The image cut to its pixels darker than the ink level, at the compared size; empty without ink.
QImage inkAtSide(const QImage& grey) {
    QRect ink;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < inkLevel) ink |= QRect(x, y, 1, 1);
        }
    }
    if (ink.isEmpty()) return {};
    return grey.copy(ink).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QImage markIn(const QImage& line, const QRect& box) {
    const QRect around = box.adjusted(-box.width() / 2, 0, box.width() / 2, 0) & line.rect();
    const QImage grey = line.copy(around);
    const int w = grey.width(), h = grey.height();
    std::vector<int> label(size_t(w) * h, -1);
    std::vector<QPoint> stack;
    QRect mark;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (label[size_t(y0) * w + x0] >= 0 || grey.constScanLine(y0)[x0] >= inkLevel) continue;
            QRect component;
            stack.assign(1, QPoint(x0, y0));
            label[size_t(y0) * w + x0] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                component |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = p.x() + dx, y = p.y() + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h || label[size_t(y) * w + x] >= 0) continue;
                        if (grey.constScanLine(y)[x] >= inkLevel) continue;
                        label[size_t(y) * w + x] = 1;
                        stack.emplace_back(x, y);
                    }
                }
            }
            if (box.contains(component.center() + around.topLeft())) mark |= component;
        }
    }
    if (mark.isEmpty()) return {};
    return grey.copy(mark).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// The glyph drawn large and brought to the compared size, kept: the same few glyphs come back
// on every line.
QImage reference(const QString& glyph, const QFont& font) {
    static std::mutex mutex;
    static QHash<QString, QImage> cache;
    const QString key = font.family() + u'\n' + glyph;
    const std::scoped_lock lock(mutex);
    if (const auto found = cache.constFind(key); found != cache.cend()) return *found;
    constexpr int pixelSize = 48;
    QImage drawn(pixelSize * glyph.size() * 2, pixelSize * 2, QImage::Format_Grayscale8);
    drawn.fill(255);
    {
        QFont sized = font;
        sized.setPixelSize(pixelSize);
        QPainter painter(&drawn);
        painter.setFont(sized);
        painter.setPen(Qt::black);
        painter.drawText(drawn.rect(), Qt::AlignCenter, glyph);
    }
    // A bounded cache: the characters of a few screens.
    if (cache.size() > 20000) cache.clear();
    return *cache.insert(key, inkAtSide(drawn));
}

}  // namespace

double difference(const QImage& mark, const QString& glyph, const QFont& font) {
    const QImage reference = GlyphComparison::reference(glyph, font);
    if (mark.isNull() || reference.isNull()) return 1.0;
    qint64 sum = 0;
    for (int y = 0; y < side; ++y) {
        const uchar* a = mark.constScanLine(y);
        const uchar* b = reference.constScanLine(y);
        for (int x = 0; x < side; ++x) sum += std::abs(a[x] - b[x]);
    }
    return double(sum) / (255.0 * side * side);
}

}  // namespace GlyphComparison
