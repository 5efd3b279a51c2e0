#include "Engine/Collage/CollageCellFill.h"

#include <QBrush>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CollageCellFill {
namespace {

struct Edge {
    QPointF a;
    QPointF b;
};

// The x range of the edge's part within the band top…bottom, or none when it stays outside.
bool xRangeInBand(const Edge& e, double top, double bottom, double& low, double& high) {
    const double y0 = std::min(e.a.y(), e.b.y());
    const double y1 = std::max(e.a.y(), e.b.y());
    if (y1 < top || y0 > bottom) return false;
    const double dy = e.b.y() - e.a.y();
    const auto xAt = [&](double y) { return e.a.x() + (e.b.x() - e.a.x()) * (y - e.a.y()) / dy; };
    double xa = e.a.x();
    double xb = e.b.x();
    if (dy != 0) {
        xa = xAt(std::clamp(e.a.y(), top, bottom));
        xb = xAt(std::clamp(e.b.y(), top, bottom));
    }
    low = std::min(xa, xb);
    high = std::max(xa, xb);
    return true;
}

// The outline's subpaths as polygons, curves cut as Qt's rasterizer cuts them (chords within a quarter pixel;
// QPainterPath flattens to half a unit, so at twice the size).
QList<QPolygonF> flattened(const QPainterPath& path) {
    QList<QPolygonF> result = path.toSubpathPolygons(QTransform::fromScale(2, 2));
    for (QPolygonF& polygon : result) {
        for (QPointF& p : polygon) p /= 2;
    }
    return result;
}

// Adds the edge's part within the pixel row to `acc` (indices from the row's left pixel), so that the running sum
// of `acc` along the row gives each pixel's signed covered area.
void accumulate(const Edge& e, double rowTop, int left, std::vector<float>& acc, std::vector<int>& touched) {
    double y0 = e.a.y() - rowTop;
    double y1 = e.b.y() - rowTop;
    if (y0 == y1) return;
    const double direction = y0 < y1 ? 1.0 : -1.0;
    QPointF p0 = e.a - QPointF(left, rowTop);
    QPointF p1 = e.b - QPointF(left, rowTop);
    if (y0 > y1) {
        std::swap(p0, p1);
        std::swap(y0, y1);
    }
    if (y1 <= 0 || y0 >= 1) return;
    const double dxdy = (p1.x() - p0.x()) / (y1 - y0);
    const double top = std::max(y0, 0.0);
    const double bottom = std::min(y1, 1.0);
    const double xTop = p0.x() + dxdy * (top - y0);
    const double xBottom = p0.x() + dxdy * (bottom - y0);
    const double d = (bottom - top) * direction;
    const double x0 = std::min(xTop, xBottom);
    const double x1 = std::max(xTop, xBottom);
    const auto add = [&](int i, double value) {
        if (i < 0 || i >= int(acc.size())) return;
        if (acc[std::size_t(i)] == 0) touched.push_back(i);
        acc[std::size_t(i)] += float(value);
    };
    const int x0i = int(std::floor(x0));
    const int x1i = int(std::ceil(x1));
    if (x1i <= x0i + 1) {
        // Within one pixel column: the part right of the edge in this pixel, the rest from the next on.
        const double middle = 0.5 * (xTop + xBottom) - x0i;
        add(x0i, d * (1 - middle));
        add(x0i + 1, d * middle);
        return;
    }
    // Across several columns: the covered trapezoids column by column.
    const double s = 1 / (x1 - x0);
    const double x0f = x0 - x0i;
    const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
    const double x1f = x1 - x1i + 1;
    const double am = 0.5 * s * x1f * x1f;
    add(x0i, d * a0);
    if (x1i == x0i + 2) {
        add(x0i + 1, d * (1 - a0 - am));
    } else {
        const double a1 = s * (1.5 - x0f);
        add(x0i + 1, d * (a1 - a0));
        for (int i = x0i + 2; i < x1i - 1; ++i) add(i, d * s);
        const double a2 = a1 + (x1i - x0i - 3) * s;
        add(x1i - 1, d * (1 - a2 - am));
    }
    add(x1i, d * am);
}

// Qt's BYTE_MUL: each channel times a / 255, rounded as Qt rounds it.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return quint32(t) | quint32(t >> 24);
}

// Qt's source-over at full coverage; `under`, when known, stands for the pixel below.
inline quint32 overPixel(quint32 p, quint32 below, std::optional<QRgb> under) {
    if (p >= 0xff000000u) return p;
    if (under) return p + byteMul(*under, 255 - (p >> 24));
    return p == 0 ? below : p + byteMul(below, 255 - (p >> 24));
}

}  // namespace

namespace {

// Rows of pixel runs merged into bands: rows alike grow one band, so a rounded cell is a handful of rectangles.
class Bands {
public:
    void add(int y, const QList<QRect>& row) {
        bool same = row.size() == previous_.size() && !row.isEmpty();
        for (qsizetype i = 0; same && i < row.size(); ++i) {
            same = row[i].left() == previous_[i].left() && row[i].right() == previous_[i].right();
        }
        if (same) {
            for (qsizetype i = 0; i < row.size(); ++i) rects_[first_ + i].setBottom(y);
            return;
        }
        first_ = rects_.size();
        rects_.append(row);
        previous_ = row;
    }
    QRegion region() const {
        QRegion result;
        if (!rects_.isEmpty()) result.setRects(rects_.constData(), int(rects_.size()));
        return result;
    }

private:
    QList<QRect> rects_;
    QList<QRect> previous_;
    qsizetype first_ = 0;
};

}  // namespace

Coverage coverage(const QPainterPath& outline) {
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : flattened(outline)) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF a = polygon[i];
            const QPointF b = polygon[(i + 1) % n];
            if (a != b) edges.push_back({a, b});
        }
    }
    const QRectF bounds = outline.controlPointRect();
    if (edges.empty() || bounds.isEmpty()) return {};
    // Blocked runs reach two pixels past an edge: rows and columns a little past the bounds are all outside.
    const int top = int(std::floor(bounds.top())) - 3;
    const int bottom = int(std::ceil(bounds.bottom())) + 3;
    const int left = int(std::floor(bounds.left())) - 3;
    const int right = int(std::ceil(bounds.right())) + 3;
    // The edges each pixel row's neighbourhood (the row and a pixel above and below) can meet.
    const int rows = bottom - top;
    std::vector<std::vector<int>> near(std::size_t(std::max(rows, 0)));
    for (int i = 0; i < int(edges.size()); ++i) {
        const double y0 = std::min(edges[i].a.y(), edges[i].b.y());
        const double y1 = std::max(edges[i].a.y(), edges[i].b.y());
        const int first = std::max(top, int(std::floor(y0)) - 2);
        const int last = std::min(bottom - 1, int(std::ceil(y1)) + 1);
        for (int y = first; y <= last; ++y) near[std::size_t(y - top)].push_back(i);
    }
    const bool winding = outline.fillRule() == Qt::WindingFill;
    Coverage result;
    Bands full;
    Bands clear;
    std::vector<std::pair<int, int>> blocked;
    std::vector<std::pair<double, int>> crossings;
    std::vector<float> acc(std::size_t(right - left + 1), 0.0f);
    std::vector<int> touched;
    QList<QRect> inside;
    QList<QRect> outside;
    // The rim pixels of nonzero coverage lie within these.
    int paintedLeft = std::numeric_limits<int>::max();
    int paintedRight = std::numeric_limits<int>::min();
    int paintedTop = std::numeric_limits<int>::max();
    int paintedBottom = 0;
    // A row whose nearby edges are the previous row's, all upright and reaching past both rows' neighbourhoods (the
    // long sides of a cell), comes out as that row did: its runs and coverage are copied instead of worked out again.
    const auto repeatsAbove = [&](int y) {
        if (y == top) return false;
        const std::vector<int>& here = near[std::size_t(y - top)];
        if (here.empty() || here != near[std::size_t(y - 1 - top)]) return false;
        return std::all_of(here.begin(), here.end(), [&](int i) {
            const Edge& e = edges[std::size_t(i)];
            return e.a.x() == e.b.x() && std::min(e.a.y(), e.b.y()) <= y - 2.0 && std::max(e.a.y(), e.b.y()) >= y + 2.0;
        });
    };
    // The previous row's rim runs, and whether any of them has a pixel of nonzero coverage.
    qsizetype previousRim = 0;
    bool previousPainted = false;
    for (int y = top; y < bottom; ++y) {
        if (repeatsAbove(y)) {
            full.add(y, inside);
            clear.add(y, outside);
            const qsizetype end = result.rim.size();
            for (qsizetype k = previousRim; k < end; ++k) {
                RimRun run = result.rim[k];
                const qsizetype from = run.offset;
                run.y = y;
                run.offset = result.rimCoverage.size();
                result.rim.append(run);
                result.rimCoverage.resize(run.offset + run.length);
                std::memcpy(result.rimCoverage.data() + run.offset, result.rimCoverage.constData() + from,
                            std::size_t(run.length));
            }
            previousRim = end;
            if (previousPainted) paintedBottom = y;
            continue;
        }
        previousRim = result.rim.size();
        previousPainted = false;
        blocked.clear();
        crossings.clear();
        const double centre = y + 0.5;
        for (const int i : near[std::size_t(y - top)]) {
            const Edge& e = edges[std::size_t(i)];
            double low = 0;
            double high = 0;
            // A pixel whose square, grown by a pixel on every side, meets an edge may be partly covered.
            if (xRangeInBand(e, y - 1.0, y + 2.0, low, high)) {
                blocked.emplace_back(std::max(left, int(std::floor(low)) - 2),
                                     std::min(right - 1, int(std::ceil(high)) + 1));
            }
            if ((e.a.y() <= centre) != (e.b.y() <= centre)) {
                const double x = e.a.x() + (e.b.x() - e.a.x()) * (centre - e.a.y()) / (e.b.y() - e.a.y());
                crossings.emplace_back(x, e.b.y() > e.a.y() ? 1 : -1);
            }
        }
        std::sort(blocked.begin(), blocked.end());
        // Overlapping blocked stretches merged: the rim runs of the row.
        std::size_t merged = 0;
        for (std::size_t k = 0; k < blocked.size(); ++k) {
            if (merged > 0 && blocked[k].first <= blocked[merged - 1].second + 1) {
                blocked[merged - 1].second = std::max(blocked[merged - 1].second, blocked[k].second);
            } else {
                blocked[merged++] = blocked[k];
            }
        }
        blocked.resize(merged);
        inside.clear();
        outside.clear();
        // The runs between blocked stretches lie wholly inside or wholly outside: no edge passes them.
        int x = left;
        for (std::size_t k = 0; k <= blocked.size(); ++k) {
            const int end = k < blocked.size() ? blocked[k].first : right;
            if (end > x) {
                const double middle = (x + end) / 2.0;
                int count = 0;
                for (const auto& [cx, direction] : crossings) {
                    if (cx < middle) count += winding ? direction : 1;
                }
                const bool covered = winding ? count != 0 : (count & 1) != 0;
                (covered ? inside : outside).append(QRect(x, y, end - x, 1));
            }
            if (k < blocked.size()) x = blocked[k].second + 1;
        }
        full.add(y, inside);
        clear.add(y, outside);
        if (blocked.empty()) continue;
        // The rim pixels' coverage: the edges' areas within the row, summed along it.
        for (const int i : near[std::size_t(y - top)]) accumulate(edges[std::size_t(i)], y, left, acc, touched);
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        std::size_t next = 0;
        double sum = 0;
        for (const auto& [first, last] : blocked) {
            const qsizetype offset = result.rimCoverage.size();
            result.rim.append({first, y, last - first + 1, offset});
            result.rimCoverage.resize(offset + (last - first + 1));
            char* values = result.rimCoverage.data() + offset;
            for (int px = first; px <= last; ++px) {
                while (next < touched.size() && touched[next] <= px - left) sum += acc[std::size_t(touched[next++])];
                const double area = std::min(std::abs(sum), 1.0);
                const auto value = uchar(std::lround(area * 255));
                if (value != 0) {
                    previousPainted = true;
                    paintedLeft = std::min(paintedLeft, px);
                    paintedRight = std::max(paintedRight, px);
                    paintedTop = std::min(paintedTop, y);
                    paintedBottom = y;
                }
                values[px - first] = char(value);
            }
        }
        for (const int i : touched) acc[std::size_t(i)] = 0;
        touched.clear();
    }
    result.full = full.region();
    if (paintedLeft <= paintedRight)
        result.painted = QRect(QPoint(paintedLeft, paintedTop), QPoint(paintedRight, paintedBottom));
    result.painted |= result.full.boundingRect();
    result.reach = QRegion(left, top, right - left, bottom - top) - clear.region();
    return result;
}

void blendOver(QImage& target, const QImage& piece, QPoint origin, const QRegion& region, std::optional<QRgb> under) {
    const QRect reach = QRect(origin, piece.size()) & target.rect();
    for (const QRect& r : region) {
        const QRect part = r & reach;
        if (part.isEmpty()) continue;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            auto* d = reinterpret_cast<quint32*>(target.scanLine(y)) + part.left();
            const auto* s =
                reinterpret_cast<const quint32*>(piece.constScanLine(y - origin.y())) + (part.left() - origin.x());
            const int n = part.width();
            int i = 0;
#if defined(__SSE2__)
            // Opaque pixels are copied, four at a time when all four are.
            const __m128i colours = _mm_set1_epi32(0x00ffffff);
            const __m128i ones = _mm_set1_epi32(-1);
            for (; i + 4 <= n; i += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(p, colours), ones)) == 0xffff) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), p);
                } else {
                    for (int k = i; k < i + 4; ++k) d[k] = overPixel(s[k], d[k], under);
                }
            }
#endif
            for (; i < n; ++i) d[i] = overPixel(s[i], d[i], under);
        }
    }
}

void blendRim(QImage& target, const QImage& piece, QPoint origin, const Coverage& coverage, const QRegion* clip) {
    const QRect reach = QRect(origin, piece.size()) & target.rect();
    const auto* values = reinterpret_cast<const uchar*>(coverage.rimCoverage.constData());
    const auto blendRun = [&](const RimRun& run, int from, int to) {
        auto* d = reinterpret_cast<quint32*>(target.scanLine(run.y));
        const auto* s = reinterpret_cast<const quint32*>(piece.constScanLine(run.y - origin.y())) - origin.x();
        for (int x = from; x <= to; ++x) {
            const quint32 c = values[run.offset + (x - run.x)];
            if (c == 0) continue;
            // Qt's source-over: at full coverage an opaque pixel is copied, else scaled by the coverage first.
            quint32 p = s[x];
            if (c == 255 && p >= 0xff000000u) {
                d[x] = p;
                continue;
            }
            if (c != 255) p = byteMul(p, c);
            d[x] = p + byteMul(d[x], 255 - (p >> 24));
        }
    };
    for (const RimRun& run : coverage.rim) {
        const int from = std::max(run.x, reach.left());
        const int to = std::min(run.x + run.length - 1, reach.right());
        if (run.y < reach.top() || run.y > reach.bottom() || from > to) continue;
        if (!clip) {
            blendRun(run, from, to);
            continue;
        }
        for (const QRect& r : *clip) {
            if (run.y < r.top() || run.y > r.bottom()) continue;
            const int a = std::max(from, r.left());
            const int b = std::min(to, r.right());
            if (a <= b) blendRun(run, a, b);
        }
    }
}

void fillSolid(QImage& target, const Coverage& coverage, quint32 colour, bool erase) {
    const auto paint = [&](quint32& d, quint32 c) {
        if (erase) {
            d = c == 255 ? 0 : byteMul(d, 255 - c);
            return;
        }
        const quint32 p = c == 255 ? colour : byteMul(colour, c);
        d = p + byteMul(d, 255 - (p >> 24));
    };
    const QRect bounds = target.rect();
    for (const QRect& r : coverage.full& bounds) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* d = reinterpret_cast<quint32*>(target.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) paint(d[x], 255);
        }
    }
    const auto* values = reinterpret_cast<const uchar*>(coverage.rimCoverage.constData());
    for (const RimRun& run : coverage.rim) {
        if (run.y < bounds.top() || run.y > bounds.bottom()) continue;
        auto* d = reinterpret_cast<quint32*>(target.scanLine(run.y));
        const int from = std::max(run.x, bounds.left());
        const int to = std::min(run.x + run.length - 1, bounds.right());
        for (int x = from; x <= to; ++x) {
            if (const quint32 c = values[run.offset + (x - run.x)]) paint(d[x], c);
        }
    }
}

bool pieceCovers(const QRect& area, const Coverage& coverage) { return area.contains(coverage.painted); }

QImage* directTarget(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // Writing to the bits is safe only while the painter's image shares them with nobody.
    const bool direct = image->isDetached() && image->format() == QImage::Format_ARGB32_Premultiplied &&
                        painter.deviceTransform().type() == QTransform::TxNone &&
                        painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
    return direct ? image : nullptr;
}

void fill(QPainter& painter, const QPainterPath& outline, const QImage& piece, QPoint origin, const QRegion* clip) {
    QImage* image = piece.format() == QImage::Format_ARGB32_Premultiplied ? directTarget(painter) : nullptr;
    if (image) {
        const Coverage c = coverage(outline);
        if (pieceCovers(QRect(origin, piece.size()), c)) {
            blendOver(*image, piece, origin, clip ? c.full & *clip : c.full);
            blendRim(*image, piece, origin, c, clip);
            return;
        }
    }
    QBrush brush(piece);
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    painter.fillPath(outline, brush);
}

}  // namespace CollageCellFill
