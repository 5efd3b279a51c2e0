#include "Platform/Images/PdfPageReader.h"

#include "Platform/Images/DecoderBudget.h"
#include "Platform/Images/RegularFile.h"

#include <poppler-qt6.h>

std::optional<PdfPageReader> PdfPageReader::open(const QString& path, int pageNumber) {
    // Poppler gets the bytes, not the path: only a regular file is read, and only as far as its
    // size when opened.
    const auto bytes = RegularFile::read(path, DecoderBudget::maxFileBytes);
    if (!bytes) return std::nullopt;
    auto document = Poppler::Document::loadFromData(*bytes);
    if (!document || document->isLocked()) return std::nullopt;
    if (pageNumber < 1 || pageNumber > document->numPages()) return std::nullopt;
    auto page = document->page(pageNumber - 1);
    if (!page) return std::nullopt;
    // pageSizeF is the crop box, already swapped for a rotation of 90° or 270°.
    const QSizeF size = page->pageSizeF();
    return PdfPageReader(std::move(document), std::move(page), size);
}

PdfPageReader::PdfPageReader(std::unique_ptr<Poppler::Document> document, std::unique_ptr<Poppler::Page> page,
                             QSizeF size)
    : document_(std::move(document)), page_(std::move(page)), size_(size) {}

PdfPageReader::PdfPageReader(PdfPageReader&&) noexcept = default;
PdfPageReader& PdfPageReader::operator=(PdfPageReader&&) noexcept = default;
PdfPageReader::~PdfPageReader() = default;

int PdfPageReader::pageCount() const { return document_->numPages(); }

QImage PdfPageReader::render(QSize pixels) const {
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);
    document_->setPaperColor(Qt::white);
    // Resolution that maps the page onto exactly `pixels`; poppler applies the page's rotation.
    const double xDpi = 72.0 * pixels.width() / size_.width();
    const double yDpi = 72.0 * pixels.height() / size_.height();
    return page_->renderToImage(xDpi, yDpi, 0, 0, pixels.width(), pixels.height());
}
