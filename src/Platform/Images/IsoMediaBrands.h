#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The brands of an ISO media file's leading ftyp box (major brand first), or an empty list when the
// bytes do not start with a well-formed one. HEIC and AVIF are both told apart by these.
namespace IsoMediaBrands {

QByteArrayList read(const QByteArray& bytes);

}  // namespace IsoMediaBrands
