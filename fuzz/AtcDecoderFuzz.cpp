// The ATC block decoder with any size, alpha mode, flips, sampling and offset.
#include "Engine/ATCPreview.h"
#include "FuzzInput.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int width = int(input.take(2));
    const int height = int(input.take(2));
    const std::uint32_t flags = input.take(1);
    // Read even when bit 32 is off, so the payload starts at byte 8 for every input long enough.
    const int maxEdge = int(input.take(2));
    const qint64 offset = qint64(input.take(1)) - 8;  // negative offsets too
    // The remainder is of the whole byte, so the bits tested below also move it: flags 32 gives 32
    // % 3 = 2, interpolated, with the edge limit on.
    const ATCAlpha alpha = flags % 3 == 0   ? ATCAlpha::opaque
                           : flags % 3 == 1 ? ATCAlpha::explicitAlpha
                                            : ATCAlpha::interpolated;
    (void)ATCPreview::render(input.rest(), offset, width, height, alpha, flags & 8, flags & 16,
                             (flags & 32) ? std::optional<double>(maxEdge) : std::nullopt);
    return 0;
}
