#pragma once

#include "Engine/ImageMemoryPool.h"
#include "Platform/Images/ImageResampler.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>

#include <functional>

// Turned and mirrored copies of cell pictures (in the painter's format), and their pixels as last placed in a cell, kept
// between redraws so a drag re-renders from ready pixels and resamples only the cells it changes.
// Keyed by the picture's pixels and the orientation or placement; the oldest entries go first. Pieces also go once
// they hold more than `pieceBytes` together (at least the newest stays): a large preview's redraw resamples every
// cell anyway, and the memory of the pieces let go serves the next ones instead of fresh pages.
class CollageOrientationCache {
public:
    explicit CollageOrientationCache(int capacity = 24, qsizetype pieceBytes = qsizetype(32) << 20)
        : capacity_(capacity), pieceBytes_(pieceBytes) {}

    QImage oriented(const QImage& image, int quarterTurns, bool flipH, bool flipV);
    // Rows first…end − 1 of the piece are ready to be drawn.
    using RowsReady = std::function<void(const QImage& piece, int first, int end)>;
    // ImageResampler::mapOnto, kept for the same picture, placement, area and filter. `rowsReady`, when given, hears
    // of the piece's rows as they are made (all at once for a kept piece), so they can be drawn while still in the
    // processor's cache; not at all when there is no piece.
    QImage mapped(const QImage& picture, const QRectF& placement, const QRect& area, ImageResampler::Filter filter,
                  const RowsReady& rowsReady = {});
    int size() const { return int(entries_.size()); }

private:
    struct Key {
        qint64 image;
        int turns;
        bool flipH;
        bool flipV;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.image, key.turns, key.flipH, key.flipV);
        }
    };
    struct Placement {
        qint64 image;
        QRectF placement;
        QRect area;
        ImageResampler::Filter filter;
        friend bool operator==(const Placement&, const Placement&) = default;
        friend size_t qHash(const Placement& key, size_t seed = 0) {
            return qHashMulti(seed, key.image, key.placement.x(), key.placement.y(), key.placement.width(),
                              key.placement.height(), key.area.x(), key.area.y(), key.area.width(), key.area.height(),
                              int(key.filter));
        }
    };
    void keep(const Placement& key, const QImage& piece);

    int capacity_;
    qsizetype pieceBytes_;
    qsizetype keptPieceBytes_ = 0;
    // Pieces let go hand their memory to the next ones.
    ImageMemoryPool memory_;
    QHash<Key, QImage> entries_;
    QList<Key> order_;
    QHash<Placement, QImage> pieces_;
    QList<Placement> pieceOrder_;
};
