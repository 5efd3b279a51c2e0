// The tiled chat scan: text and shapes found tile by tile, classified once at the end.
#include "Engine/Editor/ChatRedactionEngine.h"

#include "Engine/ImageIOHelper.h"
#include "Engine/Editor/TextRedactionEngine.h"
#include "Models/RectMath.h"
#include "Platform/SharedPoolWait.h"
#include "Platform/WorkerPool.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// Tiles read ahead while the shapes of the current one are found; the recogniser runs its lines in
// parallel already, so more would only hold more tile copies.
constexpr std::size_t tilesInFlight = 2;

struct Band {
    double upper;
    double lower;

    bool holds(const QRectF& rect) const {
        const double centre = rect.center().y();
        return upper <= centre && centre < lower;
    }
};

Band bandOf(const QRectF& tile, const QRectF& scope) {
    using ChatRedactionEngine::bandMargin;
    return {tile.top() == scope.top() ? tile.top() : tile.top() + bandMargin,
            tile.bottom() == scope.bottom() ? tile.bottom() : tile.bottom() - bandMargin};
}

// An outline already lies on the circle: their centres and widths agree.
bool outlineOnCircle(const QRectF& circle, const std::vector<QRectF>& outlines) {
    return std::ranges::any_of(outlines, [&](const QRectF& o) {
        return std::abs(o.center().x() - circle.center().x()) < 0.18 * circle.width() &&
               std::abs(o.center().y() - circle.center().y()) < 0.65 * circle.height() &&
               std::abs(o.width() - circle.width()) < 0.22 * circle.width();
    });
}

bool repeatsAny(const QRectF& rect, const std::vector<QRectF>& rects) {
    return std::ranges::any_of(rects, [&](const QRectF& item) { return ChatRegions::repeats(rect, item); });
}

}  // namespace

namespace ChatRedactionEngine {

std::vector<QRectF> tiles(const QRectF& scope) {
    std::vector<QRectF> result;
    const int top = int(scope.top());
    const int end = int(scope.bottom());
    for (int y = top; y < end; y += tileStep) {
        const QRectF tile(scope.left(), y, scope.width(), std::min(scope.bottom() - y, double(tileHeight)));
        result.push_back(tile);
        if (tile.bottom() >= scope.bottom()) break;
    }
    return result;
}

TextRecognizer::Rows rowsRead(const QRectF& tile, const QRectF& scope) {
    // The ink and margins added to a line's box may move its middle into the band.
    constexpr int around = 32;
    const Band band = bandOf(tile, scope);
    return {int(std::floor(band.upper - tile.top())) - around, int(std::ceil(band.lower - tile.top())) + around};
}

ChatScan scan(TextRecognizer& recognizer, const QImage& source, const QRectF& scope, std::stop_token stop,
              const Progress& progress) {
    const QImage image = ImageIOHelper::normalize(source);
    const std::vector<QRectF> all = tiles(scope);
    const auto cut = [&image](const QRectF& tile) { return image.copy(tile.toAlignedRect()); };
    const SharedPoolWait waiting;
    std::vector<std::optional<QFuture<std::vector<DetectedTextLine>>>> reading(all.size());
    // A tile still being read uses what goes when this returns.
    const auto settle = qScopeGuard([&reading] {
        for (auto& tile : reading) {
            if (tile) tile->waitForFinished();
        }
    });
    const auto startReading = [&](std::size_t index) {
        if (index >= all.size()) return;
        reading[index] = WorkerPool::start([&, index] {
            const QImage tile = cut(all[index]);
            if (tile.isNull()) return std::vector<DetectedTextLine>{};
            return TextRedactionEngine::detectTextRegions(recognizer, tile, rowsRead(all[index], scope), stop).lines;
        });
    };
    for (std::size_t i = 0; i < tilesInFlight; ++i) startReading(i);

    std::vector<DetectedTextLine> lines;
    std::vector<QRectF> squares;
    for (std::size_t index = 0; index < all.size(); ++index) {
        if (stop.stop_requested()) return {};
        const QRectF& tileRect = all[index];
        const QImage tile = cut(tileRect);
        reading[index]->waitForFinished();
        std::vector<DetectedTextLine> found = reading[index]->takeResult();
        // A future whose result was taken never reports finishing again.
        reading[index].reset();
        startReading(index + tilesInFlight);
        if (tile.isNull()) continue;
        const Band band = bandOf(tileRect, scope);
        const QPointF origin = tileRect.topLeft();

        for (const DetectedTextLine& line : found) {
            const QRectF moved = line.rect.translated(origin);
            if (!band.holds(moved)) continue;
            // Only the latest lines can repeat: the cost grows with the tile, not the chat.
            const std::size_t window = std::min(lines.size(), 2 * found.size());
            if (std::any_of(lines.end() - qsizetype(window), lines.end(),
                            [&](const DetectedTextLine& l) { return ChatRegions::repeats(moved, l.rect); })) {
                continue;
            }
            lines.push_back({QUuid::createUuid(), line.text, moved});
        }

        std::vector<QRectF> candidates = outlines(tile, stop);
        const std::vector<QRectF> circles = circlesAlongMargins(tile, candidates, stop);
        const std::size_t outlineCount = candidates.size();
        for (const QRectF& circle : circles) {
            if (!outlineOnCircle(circle, {candidates.begin(), candidates.begin() + qsizetype(outlineCount)})) {
                candidates.push_back(circle);
            }
        }
        for (const QRectF& candidate : candidates) {
            const QRectF moved = candidate.translated(origin);
            if (!band.holds(moved) || repeatsAny(moved, squares)) continue;
            squares.push_back(moved);
        }
        if (progress) progress(double(index + 1) / double(all.size()));
    }
    return {classify(image, scope, squares, lines), lines};
}

}  // namespace ChatRedactionEngine
