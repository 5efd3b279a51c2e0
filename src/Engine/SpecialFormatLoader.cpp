/*
 * Tries a file's special readers in a fixed order: the texture reader first, by path whatever the
 * extension, then the one reader that fits the extension. The result has three outcomes: an image,
 * an error that ends the load, or no value, which passes the file on. A failed texture, PDF or SVG
 * is an error, while a PSD can also be passed on.
 */
#include "Engine/SpecialFormatLoader.h"

#include "Engine/ByteSource.h"
#include "Engine/MobileTexturePreview.h"
#include "Engine/PhotoshopPreview.h"
#include "Engine/VectorPreview.h"

namespace SpecialFormatLoader {
namespace {

// A null image counts as a failure too, so callers never get an empty picture as a success.
std::expected<QImage, ImageIOError> decodedOrUnreadable(std::optional<QImage> image, const QString& path) {
    if (!image || image->isNull()) return std::unexpected(ImageIOError::unreadableFile(path));
    return std::move(*image);
}

}  // namespace

std::optional<std::expected<QImage, ImageIOError>> load(const QString& path, const QString& lowerExtension) {
    if (const auto texture = MobileTexturePreview::open(path)) return decodedOrUnreadable(texture->image(), path);

    if (lowerExtension == QLatin1String("psd")) {
        // Read once for the check and the composite.
        const auto source = ByteSource::readFile(path);
        if (!source) return std::nullopt;
        // Checked before decoding, because a PSD that declares no composite must end in an error,
        // not go on.
        if (PhotoshopPreview::declaresMissingCompositeInData(source->bytes()))
            return std::unexpected(ImageIOError::unreadableFile(path));
        // Qt has no PSD decoder of its own; what ours cannot read goes on to the ordinary decoders.
        if (auto image = PhotoshopPreview::compositeFromData(source->bytes())) return std::move(*image);
        return std::nullopt;
    }
    if (lowerExtension == QLatin1String("pdf")) {
        auto page = VectorPreview::pdf(path, 1);
        return decodedOrUnreadable(page ? std::optional<QImage>(std::move(page->image)) : std::nullopt, path);
    }
    if (lowerExtension == QLatin1String("svg")) return decodedOrUnreadable(VectorPreview::svg(path), path);
    return std::nullopt;
}

}  // namespace SpecialFormatLoader
