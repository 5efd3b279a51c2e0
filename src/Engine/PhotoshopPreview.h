#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <optional>

// Photoshop documents: the check for a declared missing merged composite, and a small decoder of
// that composite (8-bit greyscale or RGB, with or without alpha, raw or PackBits).
namespace PhotoshopPreview {

// True only when the file positively declares that it holds no merged composite image.
bool declaresMissingComposite(const QString& path);
bool declaresMissingCompositeInData(QByteArrayView bytes);

// The merged composite, premultiplied RGBA; none for anything else (16/32-bit, CMYK, indexed,
// ZIP compression, large documents, truncated or inconsistent data, more pixels than the cap).
std::optional<QImage> compositeFromData(QByteArrayView bytes);

}  // namespace PhotoshopPreview
