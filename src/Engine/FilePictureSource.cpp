/*
 * Serves pictures from a fixed list of paths by index. Sizes come from file headers where
 * possible, so a layout can be made before pictures are decoded. Pictures that start like a JPEG
 * go through the scaled reader first, and a failure at any step there falls through to the general
 * loader.
 */
#include "Engine/FilePictureSource.h"

#include "Engine/ImageIOHelper.h"
#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/JpegScaledReader.h"
#include "Platform/Images/RegularFile.h"

#include <QByteArrayView>
#include <QImageReader>

#include <limits>
#include <utility>

namespace {

const QByteArrayView jpegSignature("\xFF\xD8\xFF", 3);

}  // namespace

FilePictureSource::FilePictureSource(QStringList paths) : paths_(std::move(paths)) {}

std::vector<QSizeF> FilePictureSource::uprightSizes() const {
    std::vector<QSizeF> sizes;
    sizes.reserve(std::size_t(paths_.size()));
    for (const QString& path : paths_) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize stored = reader.size();
        if (stored.isValid()) {
            // The reader reports the size before orientation, so a quarter turn swaps the sides:
            // 4000×3000 becomes 3000×4000.
            sizes.push_back(reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed()
                                                                                              : stored);
        } else {
            // An unreadable file still adds an empty size, which keeps the list in step with the
            // path indices.
            sizes.push_back(QSizeF(ImageIOHelper::loadImage(path).value_or(QImage()).size()));
        }
    }
    return sizes;
}

QImage FilePictureSource::picture(int index) {
    if (index < 0 || index >= paths_.size()) return {};
    const QString& path = paths_[index];
    // Three bytes settle the choice, so other formats are not read whole here.
    const auto head = RegularFile::readEnds(path, jpegSignature.size(), 0);
    if (head && head->head.startsWith(jpegSignature)) {
        if (const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes)) {
            // Every pixel as stored (no DCT scaling): the same pixels as Qt's reader gives.
            auto decoded = JpegScaledReader::decode(*bytes, std::numeric_limits<int>::max(),
                                                    [&](QSize size) { return memory_.take(size); });
            if (decoded) return ImageIOHelper::normalize(std::move(decoded->image), decoded->orientation);
        }
    }
    // Grey and CMYK JPEGs and every other format.
    return ImageIOHelper::loadImage(path).value_or(QImage());
}
