// The ETC1/ETC2/EAC decoder and the punch-through mask with any size and format.
#include "Engine/EtcDecoder.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const int width = int(input.take(2));
    const int height = int(input.take(2));
    // The payload starts after this fifth byte; both calls below read it from there, since rest()
    // does not advance.
    const std::uint32_t choice = input.take(1);
    // The last entry passes the byte itself as the format: choice 7 gives 7 % 4 = 3 and so format
    // 7.
    const std::uint32_t formats[] = {EtcDecoder::glRgb, EtcDecoder::glPunchThrough, EtcDecoder::glRgbaEac, choice};
    const std::uint32_t format = formats[choice % 4];
    (void)EtcDecoder::decode(input.rest(), 0, width, height, format);
    (void)EtcDecoder::punchThroughMask(input.rest(), 0, width, height);
    return 0;
}
