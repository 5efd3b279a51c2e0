// Thumbnails, viewer images and GIF frames of the browser.
#include "Engine/Browse/BrowseEngine.h"

#include "Engine/Browse/BrowseImageCache.h"
#include "Engine/ImageIOHelper.h"
#include "Engine/MobileTexturePreview.h"
#include "Engine/PhotoshopPreview.h"
#include "Engine/VectorPreview.h"
#include "Platform/Images/DecoderBudget.h"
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
        if (auto loaded = ImageIOHelper::loadImage(path)) full = std::move(*loaded);
    } else {
        const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
        if (!bytes) return std::nullopt;
        const int decoderEdge = std::max(maxPixelSize, minimumDecoderThumbnail);
        if (auto jpeg = JpegScaledReader::decode(*bytes, decoderEdge)) {
            return ImageIOHelper::normalize(std::move(jpeg->image), jpeg->orientation);
        }
        if (QtImageDecoder::formatOf(*bytes)) {
            if (auto scaled = normalized(QtImageDecoder::decodeScaled(*bytes, decoderEdge))) return scaled;
        }
        full = ImageIOHelper::loadImage(*bytes);
    }
    if (!full) return std::nullopt;
    return ImageIOHelper::makeThumbnail(*full, maxPixelSize);
}

std::optional<QImage> loadViewerImage(const QUrl& url) {
    auto loaded = ImageIOHelper::loadImage(url.toLocalFile());
    if (!loaded) return std::nullopt;
    return std::move(*loaded);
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
