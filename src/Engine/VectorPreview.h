#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// Rasterises one PDF page (on opaque white) or an SVG drawing (transparent background) into a
// premultiplied RGBA bitmap no larger than 8192 pixels on its long edge.
namespace VectorPreview {

inline constexpr double maxRasterEdge = 8192;

struct PdfPage {
    QImage image;
    int pageCount = 0;
};

// The pixel size for a page or drawing of `points`: capped at 8192 on the long edge (also when
// maxEdge is above 8192), otherwise fitted to maxEdge, never enlarged. None for a size that is not
// finite and positive.
std::optional<QSize> rasterSize(QSizeF points, std::optional<double> maxEdge);

// `page` is 1-based. None for an unreadable or locked (encrypted) document or a page out of range.
std::optional<PdfPage> pdf(const QString& path, int page, std::optional<double> maxEdge = std::nullopt);
std::optional<QImage> svg(const QString& path, std::optional<double> maxEdge = std::nullopt);

// The size a page (for a .pdf file) or drawing gets without maxEdge.
std::optional<QSize> dimensions(const QString& path, int page);

}  // namespace VectorPreview
