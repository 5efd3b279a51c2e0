/*
 * Formats sizes in the default locale, whose decimal separator applies.
 */
#include "Models/ByteCountText.h"

#include <QLocale>

namespace ByteCountText {

QString fileSize(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat); }

}  // namespace ByteCountText
