#include "Engine/ImageIOHelper.h"

#include "Engine/SpecialFormatLoader.h"
#include "Platform/Images/AstcReader.h"
#include "Platform/Images/AvifCodec.h"
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/HeifCodec.h"
#include "Platform/Images/JpegScaledReader.h"
#include "Platform/Images/SmoothScaling.h"
#include "Platform/Images/JxlReader.h"
#include "Platform/Images/QtImageDecoder.h"
#include "Platform/Images/RegularFile.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTransform>
#include <QUrl>

#include <cerrno>
#include <cmath>
#include <limits>

namespace ImageIOHelper {
namespace {

const QColorSpace& sRGB() {
    static const QColorSpace space(QColorSpace::SRgb);
    return space;
}

QImage applyOrientation(const QImage& image, int orientation) {
    const auto turned = [](const QImage& source, double degrees) {
        return source.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return turned(image, 180);
    case 4: return image.mirrored(false, true);
    case 5: return turned(image.mirrored(true, false), 270);  // transpose
    case 6: return turned(image, 90);
    case 7: return turned(image.mirrored(true, false), 90);  // transverse
    case 8: return turned(image, 270);
    default: return image;
    }
}

// A colour JPEG libjpeg decodes without a warning, straight into the bitmap format at full size:
// Qt's reader runs the same library, so the pixels are its own, without its RGB32 pass and the
// conversion after it. Grey, CMYK and damaged files are left to Qt's reader, as they always were.
std::optional<QImage> decodeIntactJpeg(const QByteArray& bytes) {
    auto decoded = JpegScaledReader::decode(bytes, std::numeric_limits<int>::max());
    if (!decoded || decoded->damaged) return std::nullopt;
    return normalize(std::move(decoded->image), decoded->orientation);
}

// HEIC, AVIF and JPEG XL go to their own libraries; everything else to Qt's readers of the formats
// we accept, which apply the EXIF orientation themselves. Each decoder refuses a size past DecoderBudget before decoding.
std::optional<QImage> decodeBytes(const QByteArray& bytes) {
    if (auto jpeg = decodeIntactJpeg(bytes)) return jpeg;
    std::optional<QImage> decoded;
    if (AvifCodec::looksLikeAvif(bytes)) {
        decoded = AvifCodec::decode(bytes);
    } else if (HeifCodec::looksLikeHeif(bytes)) {
        decoded = HeifCodec::decode(bytes);
    } else if (JxlReader::looksLikeJxl(bytes)) {
        decoded = JxlReader::decode(bytes);
    } else if (AstcReader::looksLikeAstc(bytes)) {
        decoded = AstcReader::decode(bytes);
    } else {
        decoded = QtImageDecoder::decode(bytes);
    }
    if (!decoded || decoded->isNull()) return std::nullopt;
    return normalize(std::move(*decoded), 1);
}

}  // namespace

const QStringList& previewExtensions() {
    static const QStringList extensions{QStringLiteral("psd"), QStringLiteral("svg"),  QStringLiteral("tga"),
                                        QStringLiteral("jxl"), QStringLiteral("pdf"),  QStringLiteral("dds"),
                                        QStringLiteral("ktx"), QStringLiteral("ktx2"), QStringLiteral("astc"),
                                        QStringLiteral("pkm"), QStringLiteral("pvr"),  QStringLiteral("atc")};
    return extensions;
}

const QStringList& openPanelExtensions() {
    static const QStringList extensions = [] {
        QStringList list{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("tif"),
                         QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp"),
                         QStringLiteral("avif"), QStringLiteral("bmp"),  QStringLiteral("gif")};
        // KTX 2 and PowerVR files are listed in the browser but cannot be opened: the panels leave them out.
        for (const QString& extension : previewExtensions()) {
            if (extension != u"ktx2" && extension != u"pvr") list.append(extension);
        }
        return list;
    }();
    return extensions;
}

// Decided by the file's ends before the whole of it is read: a large file that is no picture of an
// accepted format, or whose header declares a size past the budget, is refused without reading it.
bool mayHoldAcceptedPicture(const QString& path) {
    constexpr qint64 headBytes = 64 * 1024;
    constexpr qint64 tgaFooterBytes = 26;
    const auto ends = RegularFile::readEnds(path, headBytes, tgaFooterBytes);
    if (!ends || ends->size > DecoderBudget::maxFileBytes) return false;
    const QByteArray& head = ends->head;
    if (AvifCodec::looksLikeAvif(head) || HeifCodec::looksLikeHeif(head) || JxlReader::looksLikeJxl(head) ||
        AstcReader::looksLikeAstc(head)) {
        return true;
    }
    if (QtImageDecoder::formatOf(ends->tail) == "tga") return true;
    if (!QtImageDecoder::formatOf(head)) return false;
    // A header that cannot be read from the first bytes is left to the decoder.
    const auto size = QtImageDecoder::declaredSize(head);
    return !size || DecoderBudget::allows(size->width(), size->height());
}

std::optional<QImage> makeImage(int width, int height, const QColor& fill) {
    if (width < 1 || height < 1) return std::nullopt;
    QImage image(width, height, bitmapFormat);
    if (image.isNull()) return std::nullopt;
    image.fill(fill);
    image.setColorSpace(sRGB());
    return image;
}

bool followsConvention(const QImage& image) { return image.format() == bitmapFormat && image.colorSpace() == sRGB(); }

QImage normalize(QImage image, int orientation) {
    if (orientation < 1 || orientation > 8) orientation = 1;
    if (orientation == 1 && followsConvention(image)) return image;
    if (orientation != 1) image = applyOrientation(image, orientation);
    if (image.isNull() || image.width() == 0 || image.height() == 0) return image;

    // Colour and format are converted in place where Qt can (every 32- and 64-bit format), so a big
    // image never exists twice at full size.
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != sRGB()) image.convertToColorSpace(sRGB());
    if (image.depth() >= 32) {
        image.convertTo(bitmapFormat);
    } else {
        QImage converted = image.convertToFormat(bitmapFormat);
        if (converted.isNull()) return image;
        image = std::move(converted);
    }
    if (image.isNull()) return image;
    image.setColorSpace(sRGB());
    return image;
}

std::expected<QImage, ImageIOError> loadImage(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (auto special = SpecialFormatLoader::load(path, extension)) {
        if (!*special) return std::unexpected(special->error());
        return normalize(std::move(**special));
    }

    if (!mayHoldAcceptedPicture(path)) return std::unexpected(ImageIOError::unreadableFile(path));
    const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
    if (!bytes) return std::unexpected(ImageIOError::unreadableFile(path));
    if (auto image = decodeBytes(*bytes)) return std::move(*image);
    return std::unexpected(ImageIOError::unreadableFile(path));
}

std::optional<QImage> loadImage(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    return decodeBytes(bytes);
}

QImage makeThumbnail(const QImage& image, double maxEdge) {
    const int longEdge = std::max(image.width(), image.height());
    if (longEdge == 0 || !(maxEdge < longEdge)) return image;
    const double scale = maxEdge / longEdge;
    const int width = std::max(1, int(std::round(scale * image.width())));
    const int height = std::max(1, int(std::round(scale * image.height())));
    const QImage scaled = SmoothScaling::scaled(normalize(image), QSize(width, height));
    return scaled.isNull() ? image : normalize(scaled);
}

QImage flattenAlpha(const QImage& image, const RGBAColor& background) {
    if (image.width() == 0 || image.height() == 0) return image;
    std::optional<QImage> canvas = makeImage(image.width(), image.height());
    if (!canvas) return image;
    {
        QPainter painter(&*canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(canvas->rect(), background.toQColor());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, normalize(image));
    }
    return *canvas;
}

QString picturesDirectory() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!location.isEmpty()) return location;
    return QDir::home().filePath(QStringLiteral("Pictures"));
}

QString resolveDefaultExportDirectory(const QStringList& sourcePaths) {
    for (const QString& path : sourcePaths) {
        if (path.isEmpty()) continue;
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (folder.exists() && folder.isDir()) return folder.absoluteFilePath();
    }
    return picturesDirectory();
}

QString proposedSaveFileName(const QString& defaultName, ExportFormat format) {
    const QFileInfo info(defaultName);
    QString base = info.suffix().isEmpty() ? defaultName : defaultName.chopped(info.suffix().size() + 1);
    if (base.isEmpty()) base = QStringLiteral("korvane");
    return base + u'.' + ExportFormats::fileExtension(format);
}

std::expected<void, ImageIOError> writeFileAtomically(const QString& path, const QByteArray& data) {
    const auto written =
        writeFileAtomically(path, [&data](QIODevice& file) { return file.write(data) == data.size(); });
    if (!written) return std::unexpected(written.error());
    return {};
}

std::expected<qint64, ImageIOError> writeFileAtomically(const QString& path,
                                                        const std::function<bool(QIODevice&)>& write) {
    const QFile::Permissions permissions = QFile::permissions(path);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || !write(file)) {
        // An encoding that failed leaves errno as it was; the old file stays.
        const QString reason = ImageIOError::writeFailureReason(errno, file.errorString());
        file.cancelWriting();
        return std::unexpected(ImageIOError::writeFailed(path, reason));
    }
    const qint64 size = file.pos();
    if (!file.commit()) {
        return std::unexpected(
            ImageIOError::writeFailed(path, ImageIOError::writeFailureReason(errno, file.errorString())));
    }
    // The replacement is a new file; it keeps the mode the user gave the old one.
    if (permissions != QFile::Permissions()) QFile::setPermissions(path, permissions);
    return size;
}

bool copyToClipboard(Clipboard& clipboard, const QImage& image) {
    if (image.isNull()) return false;
    return clipboard.setImage(image);
}

std::optional<QImage> readImageData(const QMimeData& mimeData) {
    for (const char* type : {"image/png", "image/tiff"}) {
        const QString mimeType = QString::fromLatin1(type);
        if (!mimeData.hasFormat(mimeType)) continue;
        if (auto image = loadImage(mimeData.data(mimeType))) return image;
    }
    return std::nullopt;
}

QList<QUrl> localFiles(const QMimeData& mimeData) {
    QList<QUrl> files;
    for (const QUrl& url : mimeData.urls()) {
        if (url.isLocalFile()) files.append(url);
    }
    return files;
}

std::optional<QImage> readOtherImage(const QMimeData& mimeData) {
    // Image data of another program goes through our decoders too: Qt's own conversion behind
    // imageData() would ask any installed reader (compressed SVG among them) with no budget. Only
    // an image object without encoded data (one put there by this process) is taken as it is.
    bool offersEncodedImage = false;
    for (const QString& type : mimeData.formats()) {
        if (!type.startsWith(QLatin1String("image/"))) continue;
        offersEncodedImage = true;
        if (auto image = loadImage(mimeData.data(type))) return image;
    }
    if (!offersEncodedImage && mimeData.hasImage()) {
        QImage image = qvariant_cast<QImage>(mimeData.imageData());
        if (!image.isNull()) return normalize(std::move(image), 1);
    }
    return std::nullopt;
}

std::optional<QImage> readImage(const QMimeData& mimeData) {
    if (auto image = readImageData(mimeData)) return image;
    for (const QUrl& url : localFiles(mimeData)) {
        if (auto image = loadImage(url.toLocalFile())) return std::move(*image);
    }
    return readOtherImage(mimeData);
}

}  // namespace ImageIOHelper
