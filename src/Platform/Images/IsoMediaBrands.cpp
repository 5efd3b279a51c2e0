/*
 * Checks a leading ftyp box's stated size against the bytes supplied, then cuts out its four-byte
 * brands: a box of 24 bytes gives those at offsets 8, 16 and 20.
 */
#include "Platform/Images/IsoMediaBrands.h"

#include <QtEndian>

namespace IsoMediaBrands {

QByteArrayList read(const QByteArray& bytes) {
    if (bytes.size() < 16 || bytes.mid(4, 4) != "ftyp") return {};
    const quint64 boxSize = qFromBigEndian<quint32>(bytes.constData());
    if (boxSize < 16 || boxSize > quint64(bytes.size())) return {};
    QByteArrayList brands{bytes.mid(8, 4)};
    // Compatible brands follow the minor version, four bytes each.
    for (quint64 offset = 16; offset + 4 <= boxSize; offset += 4) brands.append(bytes.mid(qsizetype(offset), 4));
    return brands;
}

}  // namespace IsoMediaBrands
