#pragma once

#include "Engine/Browse/BrowseViewerPicture.h"
#include "Models/Browse/BrowseAnimatedImage.h"
#include "Models/Browse/BrowseFavoriteFolder.h"
#include "Models/Browse/BrowseFileItem.h"
#include "Models/Browse/BrowseImageMetadata.h"
#include "Models/Browse/BrowseSortField.h"
#include "Models/Browse/BrowseSortOrder.h"
#include "Models/Browse/BrowseSubfolderItem.h"
#include "Models/Browse/BrowseTrashFailure.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

// The image browser's stateless engine: which files are pictures, the one-level folder scan, sort
// and filter, the loaders of thumbnails, viewer images, GIF frames and metadata, the favourite places
// and the Trash. Nothing here reports a read failure: a folder that cannot be listed is empty, a
// file that cannot be decoded gives no image. Safe on any thread unless stated.
namespace BrowseEngine {

// The 13 extensions of the ordinary decoders and the 12 of our own readers, lower case.
const QSet<QString>& supportedExtensions();
bool isSupportedImageFile(const QUrl& url);

struct ScanResult {
    std::vector<BrowseFileItem> images;           // in listing order
    std::vector<BrowseSubfolderItem> subfolders;  // sorted by name, Finder-like
};
ScanResult scanDirectory(const QUrl& folder);
// The same scan for a long folder shown while it is read: every name first (one read of the
// folder), then `arrange` orders those pictures (named only: no size or dates yet), then each is
// read in that order and `read` is told the pictures read so far after each one. The images come
// back in the arranged order.
ScanResult scanDirectory(const QUrl& folder, const std::function<void(std::vector<BrowseFileItem>&)>& arrange,
                         const std::function<void(const std::vector<BrowseFileItem>&)>& read);

// Finder-like: case-insensitive, digit runs by value. Stable.
std::vector<BrowseFileItem> sortItems(std::vector<BrowseFileItem> items, BrowseSortField field, BrowseSortOrder order);
// The items whose name holds the trimmed query, case-insensitively, in input order.
std::vector<BrowseFileItem> filterItems(const std::vector<BrowseFileItem>& items, const QString& query);

// The long edge fitted to maxPixelSize (at least 64 for the ordinary decoders), EXIF orientation
// applied, decoded at the reduced size where the format allows.
std::optional<QImage> loadThumbnail(const QUrl& url, int maxPixelSize);
// The whole picture, EXIF orientation applied.
std::optional<QImage> loadViewerImage(const QUrl& url);

// What the viewer shows first: for a picture longer than `screenEdge` on its longer side a copy
// fitted to it, read at the reduced size where the format allows (JPEG scales in its DCT), else the
// whole picture. Both sides upright (orientation applied).
using ViewerPicture = BrowseViewerPicture;
std::optional<ViewerPicture> loadViewerPicture(const QUrl& url, int screenEdge);
// None for anything but a .gif of two or more decodable frames, and for frames that together would
// pass the viewer cache's cost budget (the caller shows the still picture).
std::optional<BrowseAnimatedImage> loadAnimatedGIF(const QUrl& url, int maxFrames);

// Header and properties only; never decodes pixels. `page` is 1-based and used for PDFs.
BrowseImageMetadata readMetadata(const BrowseFileItem& item, int page);

// Desktop, Downloads, Pictures, the screenshot folder, Home: the existing ones, each folder once.
std::vector<BrowseFavoriteFolder> defaultFavoriteFolders(const QString& screenshotsFolder);

// Moves the existing files to the Trash in order (vanished ones are skipped); stops at the first
// that cannot be moved. Never deletes a file that could not be moved.
std::expected<std::vector<QUrl>, BrowseTrashFailure> recycleToTrash(const QList<QUrl>& urls);

}  // namespace BrowseEngine
