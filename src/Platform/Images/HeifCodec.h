#pragma once

#include "Platform/Images/CodecFailure.h"

#include <QByteArray>
#include <QImage>

#include <expected>
#include <optional>

// HEIC through libheif. Decoding applies the file's own rotation and mirroring (libheif does that),
// so no EXIF orientation is applied on top.
namespace HeifCodec {

// True for an ISO media file (ftyp box) that is not AVIF: HEIC, HEIF and friends.
bool looksLikeHeif(const QByteArray& bytes);

std::optional<QImage> decode(const QByteArray& bytes);

// The image in any format; quality 0…1 maps to libheif's 0…100. Without alpha, an alpha channel
// of the image is dropped.
std::expected<QByteArray, CodecFailure> encode(const QImage& image, double quality, bool withAlpha);

}  // namespace HeifCodec
