/*
 * Builds the entries of the combine list and supplies their pixels later. An entry may hold its
 * full picture or only a thumbnail and a file address; fullPicture() and fullPictureRows() go back
 * to the file in the second case. previewPixels() picks the pixels for drawing on screen.
 */
#include "Engine/Combine/CombineItems.h"

#include "Engine/ImageIOHelper.h"
#include "Engine/PictureReader.h"
#include "Models/L10n.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace CombineItems {

CombineItem make(const QUuid& id, const std::optional<QUrl>& sourceURL, const std::optional<QString>& name,
                 const QImage& image, const std::optional<QImage>& thumbnail) {
    CombineItem item;
    item.id = id;
    item.sourceURL = sourceURL;
    // A name that is given wins even when it is an empty string.
    if (name) {
        item.name = *name;
    } else if (sourceURL) {
        item.name = sourceURL->isLocalFile() ? QFileInfo(sourceURL->toLocalFile()).fileName() : sourceURL->fileName();
    } else {
        item.name = L10n::text(QStringLiteral("image.generic"));
    }
    item.image = image;
    item.thumbnail = thumbnail ? *thumbnail : ImageIOHelper::makeThumbnail(image, thumbnailMaxEdge);
    item.pixelSize = image.size();
    return item;
}

CombineItem fromFile(const QUuid& id, const QUrl& sourceURL, const LoadedPicture& picture) {
    // A reduced working copy must not pass for the full picture, so the entry's image stays null,
    // which is what sends fullPicture() to the file.
    const bool whole = picture.image.size() == picture.fullSize;
    CombineItem item = make(id, sourceURL, std::nullopt, whole ? picture.image : QImage(),
                            ImageIOHelper::makeThumbnail(picture.image, thumbnailMaxEdge));
    // make() took the size from the image, which may be null here, so the real size is set
    // afterwards.
    item.pixelSize = picture.fullSize;
    return item;
}

QImage fullPicture(const CombineItem& item, QSizeF drawnSize) {
    if (!item.image.isNull() || !item.sourceURL || !item.sourceURL->isLocalFile()) return item.image;
    const double edge = std::ceil(std::max(drawnSize.width(), drawnSize.height()));
    // One pixel above the rounded-up edge: 799.2 asks for 801. An empty size sets no limit.
    const std::optional<int> maxEdge = edge > 0 ? std::optional(int(edge) + 1) : std::nullopt;
    if (auto read = PictureReader::read(item.sourceURL->toLocalFile(), maxEdge)) return std::move(read->image);
    return item.thumbnail;
}

std::optional<JpegScaledReader::Rows> fullPictureRows(const CombineItem& item) {
    if (!item.image.isNull() || !item.sourceURL || !item.sourceURL->isLocalFile()) return std::nullopt;
    return PictureReader::readRows(item.sourceURL->toLocalFile());
}

QImage previewPixels(const QImage& oriented, const QImage& current, QSizeF drawnSize) {
    const int longEdge = std::max(oriented.width(), oriented.height());
    const double wanted = std::ceil(std::max(drawnSize.width(), drawnSize.height()));
    if (!(wanted > 0) || wanted >= longEdge) return oriented;
    const int have = std::max(current.width(), current.height());
    // For a drawn edge of 1000, current pixels with a long edge from 1000 to 2000 are kept;
    // otherwise a 4000-pixel source is scaled to 1250. A null `current` has edge 0 and is never
    // kept.
    if (have >= wanted && have <= 2 * wanted) return current;
    // Some room above the drawn size, so growing a little does not scale again.
    return ImageIOHelper::makeThumbnail(oriented, std::min(double(longEdge), std::ceil(wanted * 1.25)));
}

}  // namespace CombineItems
