#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// gzip data (compressed SVG drawings), inflated with a cap so a small file cannot grow to gigabytes.
namespace Gzip {

bool isCompressed(QByteArrayView bytes);

// The inflated bytes of the first gzip member; none for broken data or more than maxBytes.
std::optional<QByteArray> inflate(QByteArrayView bytes, qint64 maxBytes);

}  // namespace Gzip
