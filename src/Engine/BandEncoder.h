#pragma once

#include "Engine/ImageIOError.h"
#include "Models/EncodedImageResult.h"
#include "Models/ExportFormat.h"
#include "Models/ExportOptions.h"

#include <QIODevice>
#include <QImage>
#include <QSize>

#include <expected>
#include <functional>

// Encoding a picture handed over a band of rows at a time, for outputs too large to hold whole.
// Only formats whose encoders take rows in order can; the others need the whole picture.
namespace BandEncoder {

bool takes(ExportFormat format);

// Takes each band, top first; false stops.
using Sink = std::function<bool(QImage& band)>;

// `produce` hands every band of a `size` picture in the bitmap convention to the sink it gets,
// top first, and says whether it made them all. `mayBeTranslucent`: some pixel may be less than
// opaque (decides the PNG's alpha channel and whether bands are flattened). The options apply as
// the export engine applies them to a whole picture; bands may be flattened in place.
// The file goes to `out` as it is made (palette compression alone needs it whole first); the result
// says its size and remarks, its `data` stays empty.
std::expected<EncodedImageResult, ImageIOError> encode(QIODevice& out, QSize size, bool mayBeTranslucent,
                                                       const ExportOptions& options,
                                                       const std::function<bool(const Sink&)>& produce);

}  // namespace BandEncoder
