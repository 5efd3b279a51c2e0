#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace Poppler {
class Document;
class Page;
}  // namespace Poppler

// One page of a PDF file, read with poppler.
class PdfPageReader {
public:
    // `pageNumber` is 1-based. None for a path that is not a regular file, an unreadable or locked
    // (encrypted) document or a page out of range.
    static std::optional<PdfPageReader> open(const QString& path, int pageNumber);

    PdfPageReader(PdfPageReader&&) noexcept;
    PdfPageReader& operator=(PdfPageReader&&) noexcept;
    ~PdfPageReader();

    // The crop box in points, width and height swapped for quarter-turned pages.
    QSizeF size() const { return size_; }
    int pageCount() const;

    // The page antialiased on white paper, mapped onto exactly `pixels`; null when poppler fails.
    QImage render(QSize pixels) const;

private:
    PdfPageReader(std::unique_ptr<Poppler::Document> document, std::unique_ptr<Poppler::Page> page, QSizeF size);

    std::unique_ptr<Poppler::Document> document_;
    std::unique_ptr<Poppler::Page> page_;
    QSizeF size_;
};
