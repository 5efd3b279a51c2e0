#include "Engine/SpecialFormatLoader.h"

namespace SpecialFormatLoader {

std::optional<std::expected<QImage, ImageIOError>> load(const QString& path, const QString& lowerExtension) {
    Q_UNUSED(path);
    Q_UNUSED(lowerExtension);
    return std::nullopt;
}

}  // namespace SpecialFormatLoader
