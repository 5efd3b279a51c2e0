#include "Platform/Images/SvgEmbeddedImages.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/QtImageDecoder.h"

#include <QXmlStreamReader>

namespace SvgEmbeddedImages {
namespace {

bool named(QStringView qualifiedName, QLatin1StringView local) {
    return qualifiedName == local || qualifiedName.endsWith(QLatin1Char(':') + QString(local));
}

// Pixels of one inline image QtSvg would decode; none when it would read anything else.
std::optional<qint64> inlinePixels(QStringView reference) {
    // QtSvg decodes what follows the last "base64," of a data reference and reads any other
    // reference as a file name.
    const qsizetype marker = reference.lastIndexOf(QLatin1String("base64,"));
    if (!reference.startsWith(QLatin1String("data")) || marker < 0) return std::nullopt;
    const QByteArray bytes = QByteArray::fromBase64(reference.sliced(marker + 7).toLatin1());
    // TGA is left out: it has no leading signature, so Qt's own detection could take it for another format.
    const auto format = QtImageDecoder::formatOf(bytes);
    const auto size = format && *format != "tga" ? QtImageDecoder::declaredSize(bytes) : std::nullopt;
    if (!size || !DecoderBudget::allows(size->width(), size->height())) return std::nullopt;
    return qint64(size->width()) * size->height();
}

}  // namespace

bool areSafe(const QByteArray& svgText) {
    QXmlStreamReader xml(svgText);
    // Names as written, the way QtSvg matches them.
    xml.setNamespaceProcessing(false);
    qint64 pixels = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !named(xml.qualifiedName(), QLatin1StringView("image")))
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (!named(attribute.qualifiedName(), QLatin1StringView("href"))) continue;
            const auto imagePixels = inlinePixels(attribute.value());
            if (!imagePixels) return false;
            pixels += *imagePixels;
            if (pixels > DecoderBudget::maxPixels) return false;
        }
    }
    return !xml.hasError();
}

}  // namespace SvgEmbeddedImages
