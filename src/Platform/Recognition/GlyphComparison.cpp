#include "Platform/Recognition/GlyphComparison.h"

#include "Platform/Recognition/CoarseShapeFile.h"
#include "Platform/Recognition/GlyphPainter.h"
#include "Platform/Recognition/InkComponents.h"
#include "Platform/Recognition/ScreenFonts.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace GlyphComparison {
namespace {

constexpr int side = 24;  // compared at this size

// The box of the pixels of the area darker than the ink level, in the image's coordinates.
QRect inkBox(const QImage& grey, const QRect& area) {
    int left = area.right() + 1, right = area.left() - 1, top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int first = area.left();
        while (first <= area.right() && row[first] >= inkLevel) ++first;
        if (first > area.right()) continue;
        int last = area.right();
        while (row[last] >= inkLevel) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect inkBox(const QImage& grey) { return inkBox(grey, grey.rect()); }

// Copied to its own size: Qt scales a grey image in a wider format and converts it back in place,
// which keeps the wider buffer (measured: four times the pixels' memory), and these are kept by the
// thousand.
QImage atSide(const QImage& grey) {
    return grey.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).copy();
}

// The image cut to its ink, at the compared size; empty without ink.
QImage inkAtSide(const QImage& grey) {
    const QRect ink = inkBox(grey);
    return ink.isEmpty() ? QImage() : atSide(grey.copy(ink));
}

}  // namespace

Mark markIn(const QImage& line, const QRect& box) {
    const QRect around = box.adjusted(-box.width() / 2, 0, box.width() / 2, 0) & line.rect();
    const QImage grey = line.copy(around);
    QRect mark;
    for (const QRect& component : inkComponents(grey, inkLevel)) {
        if (box.contains(component.center() + around.topLeft())) mark |= component;
    }
    if (mark.isEmpty()) return {};
    return {atSide(grey.copy(mark)), mark.translated(around.topLeft())};
}

std::vector<std::pair<int, int>> inkedColumnRuns(const QImage& line) {
    std::vector<bool> inked(size_t(std::max(0, line.width())), false);
    for (int y = 0; y < line.height(); ++y) {
        const uchar* row = line.constScanLine(y);
        for (int c = 0; c < line.width(); ++c) {
            if (row[c] < inkLevel) inked[size_t(c)] = true;
        }
    }
    std::vector<std::pair<int, int>> groups;
    for (int c = 0; c < line.width(); ++c) {
        if (!inked[size_t(c)]) continue;
        if (!groups.empty() && groups.back().second == c - 1) {
            groups.back().second = c;
        } else {
            groups.emplace_back(c, c);
        }
    }
    return groups;
}

QRect cellAround(const QImage& line, int x, int em) {
    const std::vector<std::pair<int, int>> groups = inkedColumnRuns(line);
    QRect best(x - em / 2, 0, em, line.height());
    int bestDistance = em / 2 + 1;
    for (size_t i = 0; i < groups.size(); ++i) {
        for (size_t j = i; j < groups.size(); ++j) {
            const int width = groups[j].second - groups[i].first + 1;
            if (width * 10 > em * 12) break;
            // Chinese characters fill most of their square: a narrower run is a part of one.
            if (width * 10 < em * 6) continue;
            const int distance = std::abs((groups[i].first + groups[j].second) / 2 - x);
            if (distance >= bestDistance) continue;
            bestDistance = distance;
            best = QRect(groups[i].first, 0, width, line.height());
        }
    }
    return best;
}

std::vector<std::pair<int, int>> barsInLowerHalf(const QImage& line, const QRect& ink) {
    const QRect lower(QPoint(ink.left(), ink.top() + ink.height() / 2),
                      QPoint(ink.right(), ink.bottom() - ink.height() / 6));
    return inkedColumnRuns(line.copy(lower));
}

Mark inkInColumns(const QImage& line, const std::pair<int, int>& run) {
    return inkIn(line, QRect(run.first, 0, run.second - run.first + 1, line.height()));
}

int inkHeight(const QImage& line) {
    int top = line.height(), bottom = -1;
    for (int y = 0; y < line.height(); ++y) {
        const uchar* row = line.constScanLine(y);
        if (std::any_of(row, row + line.width(), [](uchar v) { return v < inkLevel; })) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    return std::max(0, bottom - top + 1);
}

int baseline(const QImage& line) {
    std::vector<int> inked(size_t(line.height()), 0);
    for (int y = 0; y < line.height(); ++y) {
        const uchar* row = line.constScanLine(y);
        inked[size_t(y)] = int(std::count_if(row, row + line.width(), [](uchar v) { return v < inkLevel; }));
    }
    const int most = inked.empty() ? 0 : *std::ranges::max_element(inked);
    int row = line.height() - 1;
    while (row > 0 && inked[size_t(row)] * 2 < most) --row;
    return row;
}

QRect inkBoxIn(const QImage& line, const QRect& cell) { return inkBox(line, cell & line.rect()); }

Mark inkIn(const QImage& line, const QRect& cell) {
    const QRect ink = inkBoxIn(line, cell);
    if (ink.isEmpty()) return {};
    return {atSide(line.copy(ink)), ink};
}

namespace {

std::mutex cacheMutex;

// The value kept under the key, made and kept when missing. The lock is not held while it is made
// (drawing a glyph takes long, the first time a font is used far longer): lines are read in parallel.
template <typename T, typename Make>
T kept(QHash<QString, T>& cache, const QString& key, Make make) {
    {
        const std::scoped_lock lock(cacheMutex);
        if (const auto found = cache.constFind(key); found != cache.cend()) return *found;
    }
    const T value = make();
    const std::scoped_lock lock(cacheMutex);
    if (cache.size() > GlyphPainter::keptGlyphs) cache.clear();
    cache.insert(key, value);
    return value;
}

// The size of the glyph's ink in a font of the largest size, kept.
QSize largeInkSize(const QString& key, const QString& glyph, const QFont& font) {
    static QHash<QString, QSize> sizes;
    return kept(sizes, key, [&] { return inkBox(GlyphPainter::drawn(glyph, font, largestSize)).size(); });
}

// The glyph drawn with the given height of ink and brought to the compared size, kept: the same
// few glyphs come back on every line.
QImage reference(const QString& glyph, const QFont& font, int height) {
    static QHash<QString, QImage> cache;
    const QString key = font.family() + u'\n' + glyph;
    const int large = largeInkSize(key, glyph, font).height();
    if (large == 0) return {};
    const int pixelSize = std::clamp(int(std::lround(double(height) * largestSize / large)), smallestSize, largestSize);
    return kept(cache, key + u'\n' + QString::number(pixelSize),
                [&] { return inkAtSide(GlyphPainter::drawn(glyph, font, pixelSize)); });
}

}  // namespace

namespace {

// Two images of the compared size pixel by pixel: 0 the same, 1 the opposite.
double unlikeness(const QImage& a, const QImage& b) {
    qint64 sum = 0;
    for (int y = 0; y < side; ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < side; ++x) sum += std::abs(p[x] - q[x]);
    }
    return double(sum) / (255.0 * side * side);
}

double differenceAtHeight(const Mark& mark, const QString& glyph, const QFont& font, int height) {
    if (mark.image.isNull()) return 1.0;
    const QImage reference = GlyphComparison::reference(glyph, font, height);
    return reference.isNull() ? 1.0 : unlikeness(mark.image, reference);
}

}  // namespace

double difference(const Mark& mark, const QString& glyph, const QFont& font) {
    return differenceAtHeight(mark, glyph, font, mark.ink.height());
}

namespace {

// The pixel sizes the font carries bitmaps for (the sbit strikes of its EBLC table), kept: asked
// for on every comparison, and reading the table loads the font anew on each thread.
QList<int> strikeSizes(const QFont& font) {
    static QHash<QString, QList<int>> sizes;
    return kept(sizes, font.family(), [&] {
        const QByteArray table = QRawFont::fromFont(font).fontTable("EBLC");
        // A header of 8 bytes, then a record of 48 bytes for each strike, its height in pixels at 45.
        constexpr int header = 8, record = 48, height = 45;
        QList<int> strikes;
        if (table.size() < header) return strikes;
        const auto count = qFromBigEndian<quint32>(table.constData() + 4);
        for (quint32 i = 0; i < count && header + (i + 1) * record <= quint32(table.size()); ++i) {
            strikes.append(quint8(table[header + i * record + height]));
        }
        return strikes;
    });
}

// The glyph drawn sharp at that size, cut to its ink, kept: from the font's bitmap of that size where
// it has one (Qt draws the bitmap where it draws the font sharp), else from its outline.
Mark fromStrike(const QString& glyph, const QFont& font, int pixelSize,
                QFont::HintingPreference hinting = QFont::PreferDefaultHinting) {
    static QHash<QString, Mark> cache;
    const QString key =
        font.family() + u'\n' + glyph + u'\n' + QString::number(pixelSize) + u'\n' + QString::number(int(hinting));
    return kept(cache, key, [&] {
        QFont sharp = font;
        sharp.setStyleStrategy(QFont::NoAntialias);
        sharp.setHintingPreference(hinting);
        const QImage image = GlyphPainter::drawn(glyph, sharp, pixelSize);
        const QRect ink = inkBox(image);
        return ink.isEmpty() ? Mark{} : Mark{atSide(image.copy(ink)), ink};
    });
}

}  // namespace

double bitmapDifference(const Mark& mark, const QString& glyph, const QFont& font) {
    double least = 1.0;
    if (mark.image.isNull()) return least;
    for (const int size : strikeSizes(font)) {
        const Mark strike = fromStrike(glyph, font, size);
        // A bitmap is drawn at its own size: the one giving the mark's height, give or take the pixel
        // the mark's ink level may cut off.
        if (strike.image.isNull() || std::abs(strike.ink.height() - mark.ink.height()) > 1) continue;
        least = std::min(least, unlikeness(mark.image, strike.image));
    }
    return least;
}

namespace {

// Whether the ink in the rect is in ink and ground alone: anti-aliased ink has grey between them.
bool sharpIn(const QImage& line, const QRect& rect) {
    int dark = 0, grey = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const uchar* row = line.constScanLine(y);
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (row[x] < 64) {
                ++dark;
            } else if (row[x] < 192) {
                ++grey;
            }
        }
    }
    return grey * 10 <= dark;
}

}  // namespace

bool drawnSharp(const QImage& line) { return sharpIn(line, line.rect()); }

double sharpDifference(const Mark& mark, const QString& glyph, const QFont& font) {
    if (mark.image.isNull()) return 1.0;
    const int large = largeInkSize(font.family() + u'\n' + glyph, glyph, font).height();
    if (large == 0) return 1.0;
    const int pixelSize = int(std::lround(double(mark.ink.height()) * largestSize / large));
    double least = 1.0;
    // Hinting rounds the glyph's height either way. Drawn as the desktop's settings hint it, and by the
    // font's own instructions (full hinting), which at small sizes may drop a stroke altogether.
    // A font with bitmaps for small sizes is drawn sharp from them (bitmapDifference).
    if (!strikeSizes(font).isEmpty()) return least;
    for (int size = std::max(smallestSize, pixelSize - 1); size <= pixelSize + 1; ++size) {
        for (const QFont::HintingPreference hinting : {QFont::PreferDefaultHinting, QFont::PreferFullHinting}) {
            const Mark sharp = fromStrike(glyph, font, size, hinting);
            if (sharp.image.isNull() || std::abs(sharp.ink.height() - mark.ink.height()) > 1) continue;
            least = std::min(least, unlikeness(mark.image, sharp.image));
        }
    }
    return least;
}

QChar drawnFromBitmaps(const QImage& line, const Mark& mark, const QString& glyphs) {
    // A bitmap is drawn in ink and ground alone.
    if (mark.image.isNull() || !sharpIn(line, mark.ink)) return {};
    // The bitmap's own size, and its pixels: text drawn sharp from outlines (antialiasing off) fits a
    // look-alike's bitmap of another width (0 and O, 1 and l) closely too.
    constexpr double matches = pixelForPixel;
    const auto drawnFrom = [&](QChar glyph, const QFont& font) {
        return std::ranges::any_of(strikeSizes(font), [&](int size) {
            const Mark strike = fromStrike(QString(glyph), font, size);
            return strike.ink.size() == mark.ink.size() && unlikeness(mark.image, strike.image) < matches;
        });
    };
    QChar found;
    for (const QChar glyph : glyphs) {
        const bool match = std::ranges::any_of(ScreenFonts::chinese(), [&](const ScreenFonts::ChineseFont& font) {
            return drawnFrom(glyph, font.simplified);
        });
        if (!match || glyph == found) continue;
        if (!found.isNull()) return {};
        found = glyph;
    }
    return found;
}

void prepareBitmaps(const QString& glyphs) {
    for (const ScreenFonts::ChineseFont& font : ScreenFonts::chinese()) {
        for (const int size : strikeSizes(font.simplified)) {
            for (const QChar glyph : glyphs) fromStrike(QString(glyph), font.simplified, size);
        }
    }
}

std::pair<double, double> differencesWhereUnlike(const Mark& mark, const QString& first, const QString& second,
                                                 const QFont& font) {
    if (mark.image.isNull()) return {1.0, 1.0};
    const QImage a = reference(first, font, mark.ink.height());
    const QImage b = reference(second, font, mark.ink.height());
    if (a.isNull() || b.isNull()) return {1.0, 1.0};
    // Where one glyph has ink the other lacks (a quarter of the way between ground and ink apart).
    constexpr int apart = 64;
    qint64 fromFirst = 0, fromSecond = 0, count = 0;
    for (int y = 0; y < side; ++y) {
        const uchar* m = mark.image.constScanLine(y);
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            if (std::abs(p[x] - q[x]) < apart) continue;
            fromFirst += std::abs(m[x] - p[x]);
            fromSecond += std::abs(m[x] - q[x]);
            ++count;
        }
    }
    if (count == 0) return {0.0, 0.0};
    return {double(fromFirst) / (255.0 * double(count)), double(fromSecond) / (255.0 * double(count))};
}

double differenceNearSize(const Mark& mark, const QString& glyph, const QFont& font) {
    double least = 1.0;
    for (const int by : {-1, 0, 1}) {
        least = std::min(least, differenceAtHeight(mark, glyph, font, mark.ink.height() + by));
    }
    return least;
}

namespace {

constexpr int coarse = CoarseShape::coarse;
using Shape = CoarseShape;

// The shape of ink of the given size, `darkness(x, y)` (0 to 255) giving its pixels in the box.
template <typename Darkness>
Shape shapeOf(const QRect& ink, const QSize& size, Darkness darkness) {
    Shape shape;
    for (int row = 0; row < coarse; ++row) {
        const int top = ink.top() + row * ink.height() / coarse;
        const int bottom = std::max(top + 1, ink.top() + (row + 1) * ink.height() / coarse);
        for (int column = 0; column < coarse; ++column) {
            const int left = ink.left() + column * ink.width() / coarse;
            const int right = std::max(left + 1, ink.left() + (column + 1) * ink.width() / coarse);
            int sum = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) sum += darkness(x, y);
            }
            shape.density[size_t(row * coarse + column)] = sum / ((bottom - top) * (right - left));
        }
    }
    shape.aspect = double(size.width()) / size.height();
    return shape;
}

// The glyphs' coarse shapes in the font drawn by `raw`, worked out from its coverage of each pixel
// (one bit a pixel where it is drawn sharp all the same).
std::vector<Shape> shapesDrawn(const QRawFont& raw, const QString& glyphs) {
    std::vector<Shape> shapes;
    shapes.reserve(size_t(glyphs.size()));
    for (const quint32 index : raw.glyphIndexesForString(glyphs)) {
        const QImage coverage =
            raw.alphaMapForGlyph(index, QRawFont::PixelAntialiasing).convertToFormat(QImage::Format_Alpha8);
        // Bounds kept as numbers: a rectangle joined for every inked pixel took a third of the time.
        int left = coverage.width(), right = -1, top = coverage.height(), bottom = -1;
        for (int y = 0; y < coverage.height(); ++y) {
            const uchar* row = coverage.constScanLine(y);
            for (int x = 0; x < coverage.width(); ++x) {
                if (row[x] <= 255 - inkLevel) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        const QRect ink = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
        // A glyph the font lacks has no shape.
        shapes.push_back(index == 0 || ink.isEmpty() ? Shape{} : shapeOf(ink, ink.size(), [&](int x, int y) {
            return int(coverage.constScanLine(y)[x]);
        }));
    }
    return shapes;
}

// Where the smooth shapes of a font are kept between runs, and what they are stored under: the font
// (its head table changes with any change of its file), the renderer (Qt, and one glyph as drawn now,
// which the desktop's font settings change) and the glyphs.
struct Stored {
    QString path;
    QByteArray key;
};
Stored storedFor(const QRawFont& raw, const QFont& sized, const QString& glyphs) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || glyphs.isEmpty()) return {};
    const auto digest = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    const QImage sample =
        raw.alphaMapForGlyph(raw.glyphIndexesForString(glyphs.first(1)).value(0), QRawFont::PixelAntialiasing);
    const QByteArray key =
        QByteArray("coarse shapes 1\n") + qVersion() + '\n' + sized.key().toUtf8() + '\n' +
        digest(raw.fontTable("head")) + '\n' +
        digest(QByteArray::fromRawData(reinterpret_cast<const char*>(sample.constBits()), sample.sizeInBytes())) +
        '\n' + digest(glyphs.toUtf8());
    return {folder + QStringLiteral("/glyph-shapes/") + QString::fromLatin1(digest(sized.key().toUtf8()).left(16)) +
                QStringLiteral(".shapes"),
            key};
}

// The glyphs' coarse shapes in the font, made once (large enough for every stroke to show) and
// kept; lines read in parallel wait for the one making them. The smooth ones are kept in a file too.
const std::vector<Shape>& shapesOf(const QString& glyphs, const QFont& font, int sharpPixelSize = 0) {
    struct Kept {
        std::once_flag made;
        std::vector<Shape> shapes;
    };
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<Kept>> kept;
    QFont sized = font;
    sized.setPixelSize(sharpPixelSize > 0 ? sharpPixelSize : 32);
    // Coverage of each pixel, even where the font is set to be drawn sharp; or drawn sharp.
    sized.setStyleStrategy(sharpPixelSize > 0 ? QFont::NoAntialias : QFont::PreferAntialias);
    // Drawn sharp, by the font's own instructions: the shapes furthest from the smooth ones.
    if (sharpPixelSize > 0) sized.setHintingPreference(QFont::PreferFullHinting);
    std::shared_ptr<Kept> entry;
    {
        const std::scoped_lock lock(mutex);
        auto& slot = kept[sized.key() + u'\n' + QString::number(sharpPixelSize) + u'\n' + glyphs];
        if (!slot) slot = std::make_shared<Kept>();
        entry = slot;
    }
    std::call_once(entry->made, [&] {
        const QRawFont raw = QRawFont::fromFont(sized);
        // The sharp ones depend on the line's size: worked out each run.
        const Stored stored = sharpPixelSize > 0 ? Stored{} : storedFor(raw, sized, glyphs);
        if (!stored.path.isEmpty()) {
            if (auto read = CoarseShapeFile::read(stored.path, stored.key, glyphs.size())) {
                entry->shapes = std::move(*read);
                return;
            }
        }
        entry->shapes = shapesDrawn(raw, glyphs);
        if (!stored.path.isEmpty()) CoarseShapeFile::write(stored.path, stored.key, entry->shapes);
    });
    return entry->shapes;
}

}  // namespace

namespace {

QString nearestOf(const Mark& mark, const QString& glyphs, const std::vector<Shape>& shapes, int count) {
    if (mark.image.isNull()) return {};
    const Shape shape = shapeOf(mark.image.rect(), mark.ink.size(),
                                [&](int x, int y) { return 255 - int(mark.image.constScanLine(y)[x]); });
    std::vector<std::pair<double, QChar>> ranked;
    ranked.reserve(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i].aspect <= 0) continue;
        int sum = 0;
        for (size_t s = 0; s < shape.density.size(); ++s) sum += std::abs(shape.density[s] - shapes[i].density[s]);
        // Proportions weigh as much as a tenth of the ink moved.
        const double apart =
            double(sum) / (255.0 * coarse * coarse) + 0.1 * std::abs(std::log(shape.aspect / shapes[i].aspect));
        ranked.emplace_back(apart, glyphs[qsizetype(i)]);
    }
    const auto top = ranked.begin() + std::min<std::ptrdiff_t>(count, std::ssize(ranked));
    std::ranges::partial_sort(ranked, top);
    QString nearest;
    for (auto it = ranked.begin(); it != top; ++it) nearest.append(it->second);
    return nearest;
}

}  // namespace

void prepareNearestGlyphs(const QString& glyphs, const QFont& font) { shapesOf(glyphs, font); }

QString nearestGlyphs(const Mark& mark, const QString& glyphs, const QFont& font, int count) {
    return nearestOf(mark, glyphs, shapesOf(glyphs, font), count);
}

QString nearestSharpGlyphs(const Mark& mark, const QString& glyphs, const QFont& font, int count, int em) {
    // A glyph filling its square: its ink at the largest size gives the font's ink height a pixel.
    const int full = largeInkSize(font.family() + QStringLiteral("\n国"), QStringLiteral("国"), font).height();
    if (full == 0 || em <= 0) return {};
    const int pixelSize = int(std::lround(double(em) * largestSize / full));
    // A font with bitmaps for small sizes draws its glyphs from their own design, whose shapes the
    // smooth ones keep.
    if (pixelSize < smallestSize || !strikeSizes(font).isEmpty()) return {};
    return nearestOf(mark, glyphs, shapesOf(glyphs, font, pixelSize), count);
}

void prepareReferences(const QString& glyphs, const QFont& font, int height) {
    for (const QChar c : glyphs) reference(QString(c), font, height);
}

double aspectOf(const QString& glyph, const QFont& font) {
    const QSize size = largeInkSize(font.family() + u'\n' + glyph, glyph, font);
    return size.isEmpty() ? 0.0 : double(size.width()) / size.height();
}

Placement placeAround(const QImage& line, const QString& glyph, const QList<QFont>& fonts, const QRect& box) {
    const QRect around = box.adjusted(-box.width(), 0, box.width(), 0);
    const QRect near = inkIn(line, QRect(around.left(), 0, around.width(), line.height())).ink;
    Placement best;
    if (near.isEmpty()) return best;
    for (const QFont& font : fonts) {
        const int width = int(std::lround(aspectOf(glyph, font) * near.height()));
        if (width <= 0) continue;
        for (int x = box.left() - width; x <= box.right(); ++x) {
            const Mark mark = inkIn(line, QRect(x, near.top(), width + 1, near.height()));
            const double d = proportionateDifference(mark, glyph, {font});
            if (d < best.difference) best = {d, mark.ink};
        }
    }
    return best;
}

}  // namespace GlyphComparison

double GlyphComparison::difference(const Mark& mark, const QString& glyph, const QList<QFont>& fonts) {
    double least = 1.0;
    for (const QFont& font : fonts) least = std::min(least, difference(mark, glyph, font));
    return least;
}

double GlyphComparison::proportionateDifference(const Mark& mark, const QString& glyph, const QList<QFont>& fonts,
                                                double proportionWeight) {
    if (mark.ink.isEmpty()) return 1.0;
    const double aspect = double(mark.ink.width()) / mark.ink.height();
    double least = 1.0;
    for (const QFont& font : fonts) {
        const double expected = aspectOf(glyph, font);
        constexpr double spread = 1.4;  // small sizes round a few pixels either way
        if (expected <= 0 || aspect > expected * spread || aspect * spread < expected) continue;
        least =
            std::min(least, difference(mark, glyph, font) + proportionWeight * std::abs(std::log(aspect / expected)));
    }
    return least;
}
