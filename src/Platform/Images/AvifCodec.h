#pragma once

#include "Platform/Images/CodecFailure.h"

#include <QByteArray>
#include <QImage>

#include <expected>
#include <optional>

// AVIF through libavif (aom). Decoding applies the file's rotation and mirroring boxes.
namespace AvifCodec {

bool looksLikeAvif(const QByteArray& bytes);

std::optional<QImage> decode(const QByteArray& bytes);

// The image in any format; quality 0…1 maps onto the quantizer range (1 is lossless-grade 0).
// Without alpha, an alpha channel of the image is dropped.
std::expected<QByteArray, CodecFailure> encode(const QImage& image, double quality, bool withAlpha);

}  // namespace AvifCodec
