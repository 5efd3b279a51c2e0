// Thumbnails, viewer images and GIF frames of the browser.
#include "Engine/Browse/BrowseEngine.h"

#include "Engine/Browse/BrowseDecodeBudget.h"
#include "Engine/Browse/BrowseImageCache.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/MobileTexturePreview.h"
#include "Engine/PhotoshopPreview.h"
#include "Engine/VectorPreview.h"
#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/ImageHeaderInfo.h"
#include "Platform/Images/JpegScaledReader.h"
#include "Platform/Images/QtImageDecoder.h"
#include "Platform/Images/RegularFile.h"

#include <QFileInfo>

#include <algorithm>

namespace BrowseEngine {
namespace {

// The decoder's thumbnail path never makes a tile smaller than this.
constexpr int minimumDecoderThumbnail = 64;
constexpr double missingDelay = 0.1;
constexpr double shortestDelay = 0.02;

std::optional<QImage> normalized(std::optional<QImage> image) {
    if (!image || image->isNull()) return std::nullopt;
    return ImageIOHelper::normalize(std::move(*image));
}

// What a decode of the whole picture holds at its peak, from the header: 16-bit samples come out
// at 8 bytes a pixel.
qint64 wholeDecodeBytes(const QString& path) {
    const auto header = ImageHeaderInfo::read(path);
    if (!header || !header->size.isValid()) return 0;
    const qint64 bytesPerPixel = header->bitDepth.value_or(8) > 8 ? 8 : 4;
    return qint64(header->size.width()) * header->size.height() * bytesPerPixel;
}

}  // namespace

std::optional<QImage> loadThumbnail(const QUrl& url, int maxPixelSize) {
    const QString path = url.toLocalFile();
    if (const auto texture = MobileTexturePreview::open(path)) return normalized(texture->image(maxPixelSize));
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("psd") && PhotoshopPreview::declaresMissingComposite(path)) return std::nullopt;
    if (extension == QLatin1String("pdf")) {
        auto page = VectorPreview::pdf(path, 1, maxPixelSize);
        return page ? normalized(std::move(page->image)) : std::nullopt;
    }
    if (extension == QLatin1String("svg")) return normalized(VectorPreview::svg(path, maxPixelSize));

    std::optional<QImage> full;
    if (extension == QLatin1String("psd")) {
        // Our own composite reader, reached through the file loader.
        const BrowseDecodeBudget::Share share(wholeDecodeBytes(path));
        if (auto loaded = ImageIOHelper::loadImage(path)) full = std::move(*loaded);
    } else {
        const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
        if (!bytes) return std::nullopt;
        const int decoderEdge = std::max(maxPixelSize, minimumDecoderThumbnail);
        if (auto jpeg = JpegScaledReader::decode(*bytes, decoderEdge)) {
            return ImageIOHelper::normalize(std::move(jpeg->image), jpeg->orientation);
        }
        // Qt's readers other than JPEG decode every pixel before they scale.
        const BrowseDecodeBudget::Share share(wholeDecodeBytes(path));
        if (QtImageDecoder::formatOf(*bytes)) {
            if (auto scaled = normalized(QtImageDecoder::decodeScaled(*bytes, decoderEdge))) return scaled;
        }
        full = ImageIOHelper::loadImage(*bytes);
    }
    if (!full) return std::nullopt;
    return ImageIOHelper::makeThumbnail(*full, maxPixelSize);
}

std::optional<QImage> loadViewerImage(const QUrl& url) {
    const QString path = url.toLocalFile();
    const BrowseDecodeBudget::Share share(wholeDecodeBytes(path));
    auto loaded = ImageIOHelper::loadImage(path);
    if (!loaded) return std::nullopt;
    return std::move(*loaded);
}

std::optional<ViewerPicture> loadViewerPicture(const QUrl& url, int screenEdge) {
    const QString path = url.toLocalFile();
    const auto header = ImageHeaderInfo::read(path);
    const QSize stored = header ? header->size : QSize();
    const bool larger = stored.isValid() && std::max(stored.width(), stored.height()) > screenEdge;
    // GIFs keep their frames whole; the ordinary readers are the ones that can read scaled.
    if (larger && header->formatName != QLatin1String("GIF") && screenEdge > 0) {
        if (!DecoderBudget::allows(stored.width(), stored.height())) return std::nullopt;
        const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
        if (!bytes) return std::nullopt;
        if (auto jpeg = JpegScaledReader::decode(*bytes, screenEdge)) {
            const QSize full = jpeg->orientation >= 5 ? stored.transposed() : stored;
            return ViewerPicture{ImageIOHelper::normalize(std::move(jpeg->image), jpeg->orientation), full};
        }
        if (QtImageDecoder::formatOf(*bytes)) {
            const BrowseDecodeBudget::Share share(wholeDecodeBytes(path));
            if (auto scaled = normalized(QtImageDecoder::decodeScaled(*bytes, screenEdge))) {
                // The reader turned the copy by the file's orientation: the whole picture turns alike.
                const bool turned = (scaled->width() > scaled->height()) != (stored.width() > stored.height());
                return ViewerPicture{std::move(*scaled), turned ? stored.transposed() : stored};
            }
        }
    }
    std::optional<QImage> whole = loadViewerImage(url);
    if (!whole) return std::nullopt;
    if (std::max(whole->width(), whole->height()) <= screenEdge || screenEdge <= 0) {
        return ViewerPicture{*whole, whole->size()};
    }
    // Our own readers decode every pixel: the copy is made from the whole picture.
    return ViewerPicture{ImageIOHelper::makeThumbnail(*whole, screenEdge), whole->size()};
}

std::optional<BrowseAnimatedImage> loadAnimatedGIF(const QUrl& url, int maxFrames) {
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().toLower() != QLatin1String("gif") || maxFrames < 2) return std::nullopt;
    const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
    if (!bytes) return std::nullopt;
    // All frames together stay within what the viewer cache may hold for pictures.
    std::vector<QtImageDecoder::AnimationFrame> decoded =
        QtImageDecoder::decodeGifFrames(*bytes, maxFrames, BrowseImageCache::viewerCostLimit);
    if (decoded.size() < 2) return std::nullopt;
    std::vector<QImage> frames;
    std::vector<double> durations;
    frames.reserve(decoded.size());
    durations.reserve(decoded.size());
    for (auto& frame : decoded) {
        double delay = frame.delayMilliseconds > 0 ? frame.delayMilliseconds / 1000.0 : missingDelay;
        if (delay < shortestDelay) delay = missingDelay;
        frames.push_back(ImageIOHelper::normalize(std::move(frame.image)));
        durations.push_back(delay);
    }
    return BrowseAnimatedImage(std::move(frames), std::move(durations));
}

}  // namespace BrowseEngine
