/*
 * Keeps two separate stores: whole pictures after turning and mirroring, and the pieces resampled
 * from them for a cell. A caller passes the image from oriented on to mapped; since pieces are
 * keyed by that image's cacheKey, a freshly turned copy would miss each time. Turned pictures
 * leave in order of insertion, pieces by last use and total bytes.
 */
#include "Engine/Collage/CollageOrientationCache.h"

#include "Engine/Collage/CollageCellPixels.h"

QImage CollageOrientationCache::oriented(const QImage& image, int quarterTurns, bool flipH, bool flipV) {
    // Masked so that equal turns share an entry: −1 and 3 both give 3.
    const Key key{image.cacheKey(), quarterTurns & 3, flipH, flipV};
    if (const auto it = entries_.constFind(key); it != entries_.constEnd()) return *it;
    // Kept in the painter's format, so the pieces cut from it need no conversion on every redraw.
    const QImage result = CollageCellPixels::applyCellOrientation(image, quarterTurns, flipH, flipV)
                              .convertToFormat(CollageCellPixels::paintFormat);
    entries_.insert(key, result);
    order_.append(key);
    while (order_.size() > capacity_) entries_.remove(order_.takeFirst());
    return result;
}

QImage CollageOrientationCache::mapped(const QImage& picture, const QRectF& placement, const QRect& area,
                                       ImageResampler::Filter filter, const RowsReady& rowsReady) {
    // For pieces whose rows are already finished: reports them in one call.
    const auto allReady = [&rowsReady](const QImage& piece) {
        if (rowsReady && !piece.isNull()) rowsReady(piece, 0, piece.height());
        return piece;
    };
    const Placement key{picture.cacheKey(), placement, area, filter};
    if (const auto it = pieces_.constFind(key); it != pieces_.constEnd()) {
        // Cells a drag leaves alone stay: the least recently drawn piece goes first.
        pieceOrder_.removeOne(key);
        pieceOrder_.append(key);
        return allReady(*it);
    }
    QImage result;
    // Only a picture already in paintFormat is mapped straight into pooled memory; otherwise
    // result stays null and drawablePiece below does the conversion.
    if (picture.format() == CollageCellPixels::paintFormat) result = memory_.image(area.size(), picture.format());
    ImageResampler::RowsDone rowsDone;
    if (rowsReady) rowsDone = [&](int first, int end) { rowsReady(result, first, end); };
    if (result.isNull() || !ImageResampler::mapOnto(picture, placement, area, filter, result, rowsDone))
        result = allReady(CollageCellPixels::drawablePiece(picture, placement, area, filter));
    keep(key, result);
    return result;
}

void CollageOrientationCache::keep(const Placement& key, const QImage& piece) {
    pieces_.insert(key, piece);
    pieceOrder_.append(key);
    keptPieceBytes_ += piece.sizeInBytes();
    // Stops at one piece, so a single 40 MiB piece outlives the default 32 MiB limit until the
    // next one arrives. The key must not be stored yet, or its bytes would count twice; mapped
    // calls this only after a miss.
    while (pieceOrder_.size() > 1 && (pieceOrder_.size() > capacity_ || keptPieceBytes_ > pieceBytes_))
        keptPieceBytes_ -= pieces_.take(pieceOrder_.takeFirst()).sizeInBytes();
}
