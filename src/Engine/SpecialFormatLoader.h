#pragma once

#include "Engine/ImageIOError.h"

#include <QImage>
#include <QString>

#include <expected>
#include <optional>

// The readers that go before the ordinary decoders when a file is loaded (textures, Photoshop
// check, PDF, SVG), as decoded: the caller brings them to the bitmap convention. No value means
// "not ours": the ordinary decoders take the file.
namespace SpecialFormatLoader {

std::optional<std::expected<QImage, ImageIOError>> load(const QString& path, const QString& lowerExtension);

}  // namespace SpecialFormatLoader
