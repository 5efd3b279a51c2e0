/*
 * Decodes a picture file by trying readers in a fixed order: the special format loaders, the
 * scaled JPEG decoder, Qt's scaled decode when a reduced copy is wanted, then a whole decode
 * shrunk afterwards. An error from a special loader ends the read, while a JPEG or scaled decode
 * that yields nothing falls through to the next reader. The full size travels beside the image,
 * which may be smaller. Reading by rows is offered only where no turn or colour conversion would
 * be needed.
 */
#include "Engine/PictureReader.h"

#include "Engine/ImageIOHelper.h"
#include "Engine/SpecialFormatLoader.h"
#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/JpegScaledReader.h"
#include "Platform/Images/QtImageDecoder.h"
#include "Platform/Images/RegularFile.h"

#include <QColorSpace>
#include <QFileInfo>

#include <limits>

namespace PictureReader {
namespace {

// A picture decoded whole, reduced afterwards when a working copy was asked for.
LoadedPicture fitted(QImage image, std::optional<int> maxEdge) {
    // Taken before the reduction replaces the image.
    const QSize full = image.size();
    if (maxEdge) image = ImageIOHelper::makeThumbnail(image, *maxEdge);
    return {std::move(image), full, false};
}

// The stored size turned as the decoded picture is turned: a reader that applies the orientation
// hands out the other side first.
QSize uprightSize(QSize stored, QSize decoded) {
    // Stored 4000x3000 and decoded 750x1000 differ in which side is longer, so the result is
    // 3000x4000. A square on either side shows no turn, and the stored size stays.
    const bool storedWide = stored.width() > stored.height();
    const bool decodedWide = decoded.width() > decoded.height();
    return stored.width() != stored.height() && decoded.width() != decoded.height() && storedWide != decodedWide
               ? stored.transposed()
               : stored;
}

}  // namespace

std::expected<LoadedPicture, ImageIOError> read(const QString& path, std::optional<int> maxEdge) {
    const auto unreadable = [&path] { return std::unexpected(ImageIOError::unreadableFile(path)); };
    // An empty result means no special loader took the file; a held error is final.
    if (auto special = SpecialFormatLoader::load(path, QFileInfo(path).suffix().toLower())) {
        if (!*special) return std::unexpected(special->error());
        return fitted(ImageIOHelper::normalize(std::move(**special)), maxEdge);
    }
    if (!ImageIOHelper::mayHoldAcceptedPicture(path)) return unreadable();
    const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
    if (!bytes) return unreadable();

    const int edge = maxEdge.value_or(std::numeric_limits<int>::max());
    if (auto jpeg = JpegScaledReader::decode(*bytes, edge)) {
        const std::optional<QSize> stored = QtImageDecoder::declaredSize(*bytes);
        // EXIF orientations 5 to 8 swap the sides, 1 to 4 keep them.
        const bool turned = jpeg->orientation >= 5 && jpeg->orientation <= 8;
        QImage image = ImageIOHelper::normalize(std::move(jpeg->image), jpeg->orientation);
        if (image.isNull()) return unreadable();
        const QSize full = stored ? (turned ? stored->transposed() : *stored) : image.size();
        return LoadedPicture{std::move(image), full, jpeg->damaged};
    }
    if (maxEdge && QtImageDecoder::formatOf(*bytes)) {
        const std::optional<QSize> stored = QtImageDecoder::declaredSize(*bytes);
        // A reduced image cannot tell the full size, so without a declared one the whole decode
        // below supplies it.
        if (auto scaled = QtImageDecoder::decodeScaled(*bytes, *maxEdge); scaled && !scaled->isNull() && stored) {
            QImage image = ImageIOHelper::normalize(std::move(*scaled));
            const QSize full = uprightSize(*stored, image.size());
            return LoadedPicture{std::move(image), full, false};
        }
    }
    if (auto whole = ImageIOHelper::loadImage(*bytes)) return fitted(std::move(*whole), maxEdge);
    return unreadable();
}

std::optional<JpegScaledReader::Rows> readRows(const QString& path) {
    // The formats read() hands to their own loaders first; none of the others starts as a JPEG does.
    if (ImageIOHelper::previewExtensions().contains(QFileInfo(path).suffix().toLower()) ||
        !ImageIOHelper::mayHoldAcceptedPicture(path)) {
        return std::nullopt;
    }
    auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
    if (!bytes) return std::nullopt;
    std::optional<JpegScaledReader::Rows> rows =
        JpegScaledReader::Rows::open(std::move(*bytes), std::numeric_limits<int>::max());
    // Equal sizes rule out rows decoded at a reduced scale.
    const bool asRead = rows && rows->orientation() == 1 && rows->size() == rows->storedSize() &&
                        (!rows->colorSpace().isValid() || rows->colorSpace() == QColorSpace(QColorSpace::SRgb));
    return asRead ? std::move(rows) : std::nullopt;
}

}  // namespace PictureReader
