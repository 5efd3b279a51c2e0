#pragma once

#include <QString>

// Sizes of files as the interface shows them (decimal units, one decimal: "345.3 kB", "1.2 MB").
namespace ByteCountText {

QString fileSize(qint64 bytes);

}  // namespace ByteCountText
