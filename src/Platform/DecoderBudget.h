#pragma once

#include <QImageReader>

#include <QtGlobal>

#include <algorithm>

// Our own decoders keep to the same memory budget as Qt's image readers, so a small hostile file
// cannot ask for gigabytes.
namespace DecoderBudget {

inline bool allows(quint64 width, quint64 height) {
    if (width < 1 || height < 1 || width > (1u << 20) || height > (1u << 20)) return false;
    const quint64 limitMegabytes = quint64(std::max(0, QImageReader::allocationLimit()));
    if (limitMegabytes == 0) return width * height <= (quint64(1) << 31) / 4;
    return width * height * 4 <= limitMegabytes * 1024 * 1024;
}

}  // namespace DecoderBudget
