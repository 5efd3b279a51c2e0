// PKM, KTX and DDS headers, key-value data and payloads, decoded through the texture reader.
#include "Engine/MobileTexturePreview.h"
#include "FuzzInput.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input(data, size);
    const auto texture =
        MobileTexturePreview::parse(QStringLiteral("ktx"), ByteSource::fromBytes(input.all().toByteArray()));
    if (!texture) return 0;
    (void)texture->image();
    (void)texture->image(1 + size % 97);
    return 0;
}
