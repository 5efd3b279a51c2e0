#pragma once

#include <QHash>
#include <QImage>
#include <QList>

// Turned and mirrored copies of cell pictures, kept between redraws so a drag re-renders from
// ready pixels. Keyed by the picture's pixels and the orientation; the oldest entries go first.
class CollageOrientationCache {
public:
    explicit CollageOrientationCache(int capacity = 24) : capacity_(capacity) {}

    QImage oriented(const QImage& image, int quarterTurns, bool flipH, bool flipV);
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
    int capacity_;
    QHash<Key, QImage> entries_;
    QList<Key> order_;
};
