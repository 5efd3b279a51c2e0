// ASTC files: header checks, block counts and the library decode behind them.
#include "FuzzInput.h"
#include "Platform/Images/AstcReader.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input(data, size);
    (void)AstcReader::decode(input.all().toByteArray());
    return 0;
}
