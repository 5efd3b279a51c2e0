#pragma once

#include "Engine/ATCAlpha.h"
#include "Engine/ByteSource.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// Compressed GPU textures of mobile devices: ETC1/ETC2 in PKM and KTX 1.1 containers, ATC in KTX
// 1.1 and DDS containers. The container is recognised by its magic; the extension only gates.
struct MobileTexturePreview {
    struct Etc {
        std::uint32_t format;  // GL internal format of EtcDecoder
        friend bool operator==(const Etc&, const Etc&) = default;
    };
    struct Atc {
        ATCAlpha alpha;
        friend bool operator==(const Atc&, const Atc&) = default;
    };
    using Payload = std::variant<Etc, Atc>;

    ByteSource data;
    Payload payload;
    int width = 0;
    int height = 0;
    qint64 offset = 0;     // first block of the first image level
    qint64 byteCount = 0;  // ceil(width / 4) × ceil(height / 4) × block size
    bool flipX = false;
    bool flipY = false;

    // None for an extension other than pkm, ktx, dds and atc (the file is then not read), an
    // unreadable file, or a header or payload that does not check out.
    static std::optional<MobileTexturePreview> open(const QString& path);
    // The same checks on bytes already read; `extension` as it appears in the file name.
    static std::optional<MobileTexturePreview> parse(const QString& extension, ByteSource data);

    // The first image level, premultiplied RGBA; shrunk to `maxEdge` on its long side when given.
    // None above the pixel cap.
    std::optional<QImage> image(std::optional<double> maxEdge = std::nullopt) const;
};
