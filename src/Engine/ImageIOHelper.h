#pragma once

#include "Engine/ImageIOError.h"
#include "Models/ExportFormat.h"
#include "Models/RGBAColor.h"

#include <QByteArray>
#include <QIODevice>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

class Clipboard;
class QMimeData;

// Where files, bytes and the clipboard become bitmaps. Every bitmap of the application follows one
// convention: QImage::Format_RGBA8888_Premultiplied (R, G, B, A in memory), tagged sRGB, upright.
namespace ImageIOHelper {

constexpr QImage::Format bitmapFormat = QImage::Format_RGBA8888_Premultiplied;

// Extensions opened by our own or special readers, in this order.
const QStringList& previewExtensions();
// Every extension the open panels accept: the common formats, then those previewExtensions() that open.
const QStringList& openPanelExtensions();

// A bitmap in the convention filled with `fill` (transparent unless given); none when a side is below
// 1 or memory runs out.
std::optional<QImage> makeImage(int width, int height, const QColor& fill = Qt::transparent);

bool followsConvention(const QImage& image);

// Upright and in the convention. EXIF orientation 1…8; anything else counts as 1. An image that
// already follows the convention and needs no turn comes back as the same object. A moved-in image
// of 32 or 64 bits a pixel is converted in its own memory.
QImage normalize(QImage image, int orientation = 1);

// Decided by the file's ends: whether a regular file may hold a picture of an accepted format inside
// the decode budget. A large file that is none, or declares a size past the budget, is never read whole.
bool mayHoldAcceptedPicture(const QString& path);

// Reads one regular file: special formats first, then the ordinary decoders (orientation applied
// once). Every decoder refuses an image past DecoderBudget before decoding it.
std::expected<QImage, ImageIOError> loadImage(const QString& path);
// Ordinary decoders only; never uses the special readers.
std::optional<QImage> loadImage(const QByteArray& bytes);

// Shrinks so that the long edge is maxEdge; returns the input itself when nothing would shrink.
QImage makeThumbnail(const QImage& image, double maxEdge);

// The image over a filled background; opaque only when the background is.
QImage flattenAlpha(const QImage& image, const RGBAColor& background);

QString picturesDirectory();
// The folder of the first source file whose folder still exists (empty entries are skipped),
// else the Pictures folder.
QString resolveDefaultExportDirectory(const QStringList& sourcePaths);
// The name a save panel proposes: the default name without extension ("korvane" when that is
// empty) plus the format's extension.
QString proposedSaveFileName(const QString& defaultName, ExportFormat format);

// Writes the file so that it appears whole or not at all; a replaced file keeps its permissions.
// Safe on any thread.
std::expected<void, ImageIOError> writeFileAtomically(const QString& path, const QByteArray& data);
// The same for a file written piece by piece into the device handed to `write` (false: failed), so a
// large one never sits in memory whole; a failure leaves an old file in place. Returns the file's size.
std::expected<qint64, ImageIOError> writeFileAtomically(const QString& path,
                                                        const std::function<bool(QIODevice&)>& write);

// Replaces the clipboard's contents with the image (as an image, PNG data alongside).
bool copyToClipboard(Clipboard& clipboard, const QImage& image);
// The first image the data offers: PNG data, TIFF data, local files in order, then an image.
std::optional<QImage> readImage(const QMimeData& mimeData);
// Its steps, for a reader that reads the files itself: the PNG or TIFF data, the local files listed,
// and what else is offered as an image.
std::optional<QImage> readImageData(const QMimeData& mimeData);
QList<QUrl> localFiles(const QMimeData& mimeData);
std::optional<QImage> readOtherImage(const QMimeData& mimeData);

}  // namespace ImageIOHelper
