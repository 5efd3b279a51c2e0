/*
 * Turns a PDF page or an SVG drawing into a bitmap, or only tells the size it would get. Both
 * paths go through `rasterSize`, so the size reported by `dimensions` matches the picture rendered
 * without a maximum edge. Each step that fails returns no value at once, and nothing is painted
 * until the source, its size and the canvas have all proved valid.
 */
#include "Engine/VectorPreview.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/Gzip.h"
#include "Platform/Images/PdfPageReader.h"
#include "Platform/Images/QtImageDecoder.h"
#include "Platform/Images/RegularFile.h"
#include "Platform/Images/SvgEmbeddedImages.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace VectorPreview {
namespace {

bool isPdf(const QString& path) { return QFileInfo(path).suffix().toLower() == QLatin1String("pdf"); }

// Null when the image cannot be allocated, which callers check before painting. The fill is needed
// because a new QImage holds uninitialised pixels.
QImage transparentCanvas(QSize size) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

// The largest SVG text we parse, read as it is or inflated from gzip.
constexpr qint64 maxSvgBytes = 64 * 1024 * 1024;

// SVG text; compressed text (under any name) is inflated here, with the cap. What still looks
// compressed after that is refused: QSvgRenderer would inflate it again itself, without a cap. So
// is a drawing whose images QtSvg would read from files or decode past the budget.
std::optional<QByteArray> svgText(const QString& path) {
    auto bytes = RegularFile::read(path, maxSvgBytes);
    if (bytes && Gzip::isCompressed(*bytes)) bytes = Gzip::inflate(*bytes, maxSvgBytes);
    if (!bytes || Gzip::isCompressed(*bytes) || !SvgEmbeddedImages::areSafe(*bytes)) return std::nullopt;
    return bytes;
}

// Also leaves the drawing loaded in `renderer`, which `svg` then paints from; the file is not read
// a second time.
std::optional<QSizeF> svgSize(const QString& path, QSvgRenderer& renderer) {
    const auto text = svgText(path);
    if (!text || !renderer.load(*text) || !renderer.isValid()) return std::nullopt;
    return QSizeF(renderer.defaultSize());
}

}  // namespace

std::optional<QSize> rasterSize(QSizeF points, std::optional<double> maxEdge) {
    const double w = points.width(), h = points.height();
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return std::nullopt;
    const double longEdge = std::max(w, h);
    // A NaN edge would slip past the plain comparison, so it is tested by itself and treated like
    // no maximum.
    const bool capped = !maxEdge || std::isnan(*maxEdge) || *maxEdge > maxRasterEdge;
    const double scale = std::min((capped ? maxRasterEdge : *maxEdge) / longEdge, 1.0);
    // Rounds to whole pixels but keeps at least one. A drawing of 20000 x 1 has scale 8192 / 20000
    // = 0.4096, so its sides become 8192 and 1, where rounding alone would give 0. A zero or
    // negative `maxEdge` ends as 1 x 1 in the same way.
    const auto side = [&](double value) { return std::max<qint64>(1, std::llround(std::max(value * scale, 0.0))); };
    return QSize(int(side(w)), int(side(h)));
}

std::optional<PdfPage> pdf(const QString& path, int page, std::optional<double> maxEdge) {
    const auto open = PdfPageReader::open(path, page);
    if (!open) return std::nullopt;
    const auto size = rasterSize(open->size(), maxEdge);
    if (!size) return std::nullopt;
    const QImage rendered = open->render(*size);
    if (rendered.isNull()) return std::nullopt;

    QImage canvas = transparentCanvas(*size);
    if (canvas.isNull()) return std::nullopt;
    // Replaces the transparent fill before the page is drawn over it, so places the page leaves
    // unpainted come out white.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QPoint(0, 0), rendered);
    painter.end();
    return PdfPage{canvas, open->pageCount()};
}

std::optional<QImage> svg(const QString& path, std::optional<double> maxEdge) {
    QSvgRenderer renderer;
    const auto points = svgSize(path, renderer);
    if (!points) return std::nullopt;
    const auto size = rasterSize(*points, maxEdge);
    if (!size) return std::nullopt;
    QImage canvas = transparentCanvas(*size);
    if (canvas.isNull()) return std::nullopt;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target rectangle is the whole canvas, so the drawing is scaled to the rounded pixel size
    // and not painted at its default size.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(*size)));
    painter.end();
    return canvas;
}

std::optional<QSize> dimensions(const QString& path, int page) {
    if (isPdf(path)) {
        const auto open = PdfPageReader::open(path, page);
        if (!open) return std::nullopt;
        return rasterSize(open->size(), std::nullopt);
    }
    if (QFileInfo(path).suffix().toLower() == QLatin1String("svg")) {
        QSvgRenderer renderer;
        const auto points = svgSize(path, renderer);
        if (!points) return std::nullopt;
        return rasterSize(*points, std::nullopt);
    }
    // Other files are not decoded: the size they declare goes through the same cap. `page` matters
    // only for PDFs.
    const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
    const auto size = bytes ? QtImageDecoder::declaredSize(*bytes) : std::nullopt;
    if (!size) return std::nullopt;
    return rasterSize(QSizeF(*size), std::nullopt);
}

}  // namespace VectorPreview
