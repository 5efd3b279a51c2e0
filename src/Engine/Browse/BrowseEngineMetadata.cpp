// The picture information card's facts, read from headers and EXIF only.
#include "Engine/Browse/BrowseEngine.h"

#include "Engine/MobileTexturePreview.h"
#include "Engine/VectorPreview.h"
#include "Models/L10n.h"
#include "Platform/Images/ImageHeaderInfo.h"

#include <QColorSpace>
#include <QFile>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <charconv>
#include <cmath>
#include <mutex>
#include <variant>

namespace BrowseEngine {
namespace {

// "%.<precision>f" with a point whatever the locale, rounded as printf rounds.
QString fixed(double value, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Blank text becomes none, so a tag filled with spaces counts as absent.
std::optional<QString> trimmedText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// What one parse of the file's EXIF gives; a crafted file gives nothing, never a crash.
struct ExifFacts {
    std::optional<long> orientation;
    std::optional<QString> make, model, lens, dateTimeOriginal, profileName;
    // Focal lengths are in millimetres and the exposure time in seconds, as EXIF stores them.
    std::optional<double> focalLength, focalLength35, fNumber, exposureTime;
    std::optional<long> iso;
};

// The pointer refers into `data` and is valid only while that container lives unchanged; null
// means the tag is absent.
const Exiv2::Exifdatum* find(const Exiv2::ExifData& data, const char* key) {
    const auto found = data.findKey(Exiv2::ExifKey(key));
    return found == data.end() ? nullptr : &*found;
}

std::optional<QString> textOf(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* datum = find(data, key);
    if (!datum || (datum->typeId() != Exiv2::asciiString && datum->typeId() != Exiv2::undefined)) return std::nullopt;
    return trimmedText(QString::fromStdString(datum->toString()));
}

// Reads the first component only. A rational is divided out, so 28/10 gives 2.8.
std::optional<double> numberOf(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* datum = find(data, key);
    if (!datum || datum->count() < 1) return std::nullopt;
    switch (datum->typeId()) {
    case Exiv2::unsignedRational:
    case Exiv2::signedRational: {
        const Exiv2::Rational r = datum->toRational(0);
        // A zero denominator gives none, which keeps infinity and NaN out of the texts built
        // later.
        if (r.second == 0) return std::nullopt;
        return double(r.first) / double(r.second);
    }
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
    case Exiv2::unsignedByte:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble: return double(datum->toFloat(0));
    default: return std::nullopt;
    }
}

// Accepts whole-number types only: a rational or text tag gives none instead of a truncated value.
std::optional<long> integerOf(const Exiv2::ExifData& data, const char* key) {
    const Exiv2::Exifdatum* datum = find(data, key);
    if (!datum || datum->count() < 1) return std::nullopt;
    switch (datum->typeId()) {
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
    case Exiv2::unsignedByte: return datum->toLong(0);
    default: return std::nullopt;
    }
}

ExifFacts readExif(const QString& path) {
    // The log level and the XMP parser are process-wide state, and metadata may be read on several
    // threads, so they are set up once, before the first file is opened.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
    // Filled step by step, but a throw part way discards what was already read: the caller gets
    // the facts of a complete pass or an empty set.
    ExifFacts facts;
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get()) return facts;
        image->readMetadata();
        const Exiv2::ExifData& data = image->exifData();
        facts.orientation = integerOf(data, "Exif.Image.Orientation");
        facts.make = textOf(data, "Exif.Image.Make");
        facts.model = textOf(data, "Exif.Image.Model");
        facts.lens = textOf(data, "Exif.Photo.LensModel");
        facts.dateTimeOriginal = textOf(data, "Exif.Photo.DateTimeOriginal");
        facts.focalLength = numberOf(data, "Exif.Photo.FocalLength");
        facts.focalLength35 = numberOf(data, "Exif.Photo.FocalLengthIn35mmFilm");
        facts.fNumber = numberOf(data, "Exif.Photo.FNumber");
        facts.exposureTime = numberOf(data, "Exif.Photo.ExposureTime");
        facts.iso = integerOf(data, "Exif.Photo.ISOSpeedRatings");
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* profile = image->iccProfile();
            const QColorSpace space = QColorSpace::fromIccProfile(
                QByteArray(reinterpret_cast<const char*>(profile->pData_), int(profile->size_)));
            if (space.isValid()) facts.profileName = trimmedText(space.description());
        }
    } catch (...) {
        // exiv2 reports every malformed file by throwing; such a file simply has no camera facts.
        return ExifFacts{};
    }
    return facts;
}

std::optional<QString> cameraText(const ExifFacts& facts) {
    if (facts.make && facts.model) {
        // Avoids naming the maker twice: make "Acme" with model "ACME X1" gives "ACME X1", while
        // model "X1" gives "Acme X1".
        if (facts.model->contains(*facts.make, Qt::CaseInsensitive)) return facts.model;
        return *facts.make + u' ' + *facts.model;
    }
    return facts.model ? facts.model : facts.make;
}

std::optional<QString> focalText(const ExifFacts& facts) {
    // EXIF uses 0 for an unknown 35 mm equivalent, so only a positive value counts.
    const std::optional<double> e =
        facts.focalLength35 && *facts.focalLength35 > 0 ? facts.focalLength35 : std::nullopt;
    if (e) {
        // Both lengths are shown only if they differ by more than half a millimetre: 6.8 with 24
        // names both, 50 with 50 gives just "50mm".
        if (facts.focalLength && std::abs(*facts.focalLength - *e) > 0.5) {
            QString text = L10n::text(QStringLiteral("%.1fmm (等效 %.0fmm)"));
            // A translation may reorder the two placeholders but must keep their exact spelling,
            // as each is searched for and its four characters replaced.
            text.replace(text.indexOf(QLatin1String("%.1f")), 4, fixed(*facts.focalLength, 1));
            text.replace(text.indexOf(QLatin1String("%.0f")), 4, fixed(*e, 0));
            return text;
        }
        return fixed(*e, 0) + QStringLiteral("mm");
    }
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!facts.focalLength || !(*facts.focalLength > 0)) return std::nullopt;
    const double f = *facts.focalLength;
    // Whole lengths drop the decimal: 50 gives "50mm", 4.3 gives "4.3mm".
    return fixed(f, f == std::floor(f) ? 0 : 1) + QStringLiteral("mm");
}

std::optional<QString> shutterText(const ExifFacts& facts) {
    if (!facts.exposureTime || !(*facts.exposureTime > 0)) return std::nullopt;
    const double t = *facts.exposureTime;
    // Short exposures become a rounded fraction, so 0.004 gives "1/250s"; from half a second up
    // the decimal form is used, so 0.5 gives "0.5s".
    if (t < 0.5) return QStringLiteral("1/") + QString::number(std::llround(1 / t)) + u's';
    return fixed(t, 1) + u's';
}

BrowseImageMetadata base(const BrowseFileItem& item) {
    BrowseImageMetadata metadata;
    metadata.fileSize = item.fileSize;
    metadata.createdDate = item.createdDate;
    metadata.modifiedDate = item.modifiedDate;
    // The extension stands in as format name; it is replaced only when an image header can be
    // read, so textures, PDFs and SVGs keep it.
    metadata.formatName = item.fileExtension.toUpper();
    return metadata;
}

}  // namespace

// Starts from the listing's facts and adds to them by kind: mobile textures first, then PDF and
// SVG, then ordinary images through their header and EXIF. A step that cannot read the file
// returns what is known so far.
BrowseImageMetadata readMetadata(const BrowseFileItem& item, int page) {
    BrowseImageMetadata metadata = base(item);
    const QString path = item.url.toLocalFile();
    if (const auto texture = MobileTexturePreview::open(path)) {
        metadata.pixelWidth = texture->width;
        metadata.pixelHeight = texture->height;
        metadata.hasAlpha = std::visit(
            [](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            // The branch must be resolved at compile time, because the payload types have
            // different members and the unused branch would not compile.
            if constexpr (std::is_same_v<Payload, MobileTexturePreview::Atc>)
                return payload.alpha != ATCAlpha::opaque;
            else
                return payload.format != 0x9275;  // the opaque RGB8 format, ETC1 included
            },
            texture->payload);
        return metadata;
    }
    if (item.fileExtension == QLatin1String("pdf") || item.fileExtension == QLatin1String("svg")) {
        if (const auto size = VectorPreview::dimensions(path, page)) {
            metadata.pixelWidth = size->width();
            metadata.pixelHeight = size->height();
        }
        return metadata;
    }
    const std::optional<ImageHeaderInfo> header = ImageHeaderInfo::read(path);
    if (!header) return metadata;

    // A header that counts no frames is reported as one frame.
    metadata.frameCount = std::max(1, header->frameCount);
    // Several frames alone are not enough: other formats can hold more than one picture without
    // being an animation here.
    metadata.isAnimated = header->frameCount >= 2 && item.fileExtension == QLatin1String("gif");
    metadata.formatName = header->formatName;
    metadata.hasAlpha = header->hasAlpha.value_or(false);
    metadata.bitDepth = header->bitDepth;
    const ExifFacts facts = readExif(path);
    if (header->size.isValid()) {
        // The header's own orientation wins; the EXIF value is used only when the header gives
        // none.
        const std::optional<long> orientation =
            header->orientation ? std::optional<long>(*header->orientation) : facts.orientation;
        // Orientations 5 to 8 include a quarter turn, so the sides swap: a stored 4000×3000 with
        // orientation 6 is reported as 3000×4000.
        const bool turned = orientation && *orientation >= 5 && *orientation <= 8;
        metadata.pixelWidth = turned ? header->size.height() : header->size.width();
        metadata.pixelHeight = turned ? header->size.width() : header->size.height();
    }
    metadata.colorProfile = facts.profileName;
    metadata.cameraModel = cameraText(facts);
    metadata.lensModel = facts.lens;
    metadata.focalLength = focalText(facts);
    // An f-number of zero leaves the aperture unset; 2.8 gives "f/2.8".
    if (facts.fNumber && *facts.fNumber > 0) metadata.aperture = QStringLiteral("f/") + fixed(*facts.fNumber, 1);
    metadata.shutterSpeed = shutterText(facts);
    if (facts.iso) metadata.iso = QStringLiteral("ISO ") + QString::number(*facts.iso);
    metadata.dateTimeOriginal = facts.dateTimeOriginal;
    return metadata;
}

}  // namespace BrowseEngine
