/*
 * Builds a combine item from an image and an optional URL, name and thumbnail, filling in whatever
 * the caller leaves out.
 */
#include "Engine/CombineItems.h"

#include "Engine/ImageIOHelper.h"
#include "Models/L10n.h"

#include <QFileInfo>

namespace CombineItems {

CombineItem make(const QUuid& id, const std::optional<QUrl>& sourceURL, const std::optional<QString>& name,
                 const QImage& image, const std::optional<QImage>& thumbnail) {
    CombineItem item;
    item.id = id;
    item.sourceURL = sourceURL;
    // Only a missing name triggers the fallbacks; a name that is present but empty is kept.
    if (name) {
        item.name = *name;
    } else if (sourceURL) {
        item.name = sourceURL->isLocalFile() ? QFileInfo(sourceURL->toLocalFile()).fileName() : sourceURL->fileName();
    } else {
        item.name = L10n::text(QStringLiteral("image.generic"));
    }
    item.image = image;
    // A supplied thumbnail is used unscaled.
    item.thumbnail = thumbnail ? *thumbnail : ImageIOHelper::makeThumbnail(image, thumbnailMaxEdge);
    return item;
}

}  // namespace CombineItems
