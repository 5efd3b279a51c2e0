/*
 * Chooses a route for a file and decodes it on the way. The texture reader is asked first,
 * whatever the suffix; after that the suffix decides. A failed texture, PDF or SVG ends as
 * `unreadable`, but a PSD that merely fails to decode goes back to the ordinary decoder.
 */
#include "Engine/SpecialFormatReader.h"

#include "Engine/MobileTexturePreview.h"
#include "Engine/PhotoshopPreview.h"
#include "Engine/VectorPreview.h"

#include <QFileInfo>

namespace SpecialFormatReader {
namespace {

Result fromOptional(const std::optional<QImage>& image) {
    if (!image || image->isNull()) return {Route::unreadable, {}};
    return {Route::decoded, *image};
}

}  // namespace

Result read(const QString& path) {
    if (const auto texture = MobileTexturePreview::open(path)) return fromOptional(texture->image());

    // Only the text after the last dot counts, in lower case: "scan.v2.PDF" gives "pdf".
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("psd")) {
        if (PhotoshopPreview::declaresMissingComposite(path)) return {Route::unreadable, {}};
        // Qt has no PSD decoder of its own; what ours cannot read goes on to the ordinary path.
        if (const auto image = PhotoshopPreview::composite(path)) return {Route::decoded, *image};
        return {};
    }
    if (extension == QLatin1String("pdf")) {
        const auto page = VectorPreview::pdf(path, 1);
        return fromOptional(page ? std::optional<QImage>(page->image) : std::nullopt);
    }
    if (extension == QLatin1String("svg")) return fromOptional(VectorPreview::svg(path));
    return {};
}

}  // namespace SpecialFormatReader
