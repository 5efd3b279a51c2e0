#include "Engine/VectorPreview.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace VectorPreview {
namespace {

bool isPdf(const QString& path) { return QFileInfo(path).suffix().toLower() == QLatin1String("pdf"); }

struct OpenPage {
    std::unique_ptr<Poppler::Document> document;
    std::unique_ptr<Poppler::Page> page;
    QSizeF size;  // crop box in points, width and height swapped for quarter-turned pages
};

std::optional<OpenPage> openPage(const QString& path, int pageNumber) {
    // Only regular files: poppler would otherwise block on a FIFO.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    auto document = Poppler::Document::load(path);
    if (!document || document->isLocked()) return std::nullopt;
    if (pageNumber < 1 || pageNumber > document->numPages()) return std::nullopt;
    auto page = document->page(pageNumber - 1);
    if (!page) return std::nullopt;
    // pageSizeF is the crop box, already swapped for a rotation of 90° or 270°.
    const QSizeF size = page->pageSizeF();
    return OpenPage{std::move(document), std::move(page), size};
}

QImage transparentCanvas(QSize size) {
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

std::optional<QSizeF> svgSize(const QString& path, QSvgRenderer& renderer) {
    if (!QFileInfo(path).isFile() || !renderer.load(path) || !renderer.isValid()) return std::nullopt;
    return QSizeF(renderer.defaultSize());
}

}  // namespace

std::optional<QSize> rasterSize(QSizeF points, std::optional<double> maxEdge) {
    const double w = points.width(), h = points.height();
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return std::nullopt;
    const double longEdge = std::max(w, h);
    const bool capped = !maxEdge || std::isnan(*maxEdge) || *maxEdge > maxRasterEdge;
    const double scale = std::min((capped ? maxRasterEdge : *maxEdge) / longEdge, 1.0);
    const auto side = [&](double value) { return std::max<qint64>(1, std::llround(std::max(value * scale, 0.0))); };
    return QSize(int(side(w)), int(side(h)));
}

std::optional<PdfPage> pdf(const QString& path, int page, std::optional<double> maxEdge) {
    auto open = openPage(path, page);
    if (!open) return std::nullopt;
    const auto size = rasterSize(open->size, maxEdge);
    if (!size) return std::nullopt;

    open->document->setRenderHint(Poppler::Document::Antialiasing);
    open->document->setRenderHint(Poppler::Document::TextAntialiasing);
    open->document->setPaperColor(Qt::white);
    // Resolution that maps the page onto exactly size pixels; poppler applies the page's rotation.
    const double xDpi = 72.0 * size->width() / open->size.width();
    const double yDpi = 72.0 * size->height() / open->size.height();
    const QImage rendered = open->page->renderToImage(xDpi, yDpi, 0, 0, size->width(), size->height());
    if (rendered.isNull()) return std::nullopt;

    QImage canvas = transparentCanvas(*size);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QPoint(0, 0), rendered);
    painter.end();
    return PdfPage{canvas, open->document->numPages()};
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
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(*size)));
    painter.end();
    return canvas;
}

std::optional<QSize> dimensions(const QString& path, int page) {
    if (isPdf(path)) {
        const auto open = openPage(path, page);
        if (!open) return std::nullopt;
        return rasterSize(open->size, std::nullopt);
    }
    if (QFileInfo(path).suffix().toLower() == QLatin1String("svg")) {
        QSvgRenderer renderer;
        const auto points = svgSize(path, renderer);
        if (!points) return std::nullopt;
        return rasterSize(*points, std::nullopt);
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid()) return std::nullopt;
    return rasterSize(QSizeF(size), std::nullopt);
}

}  // namespace VectorPreview
