// The Photoshop resource walk and the composite decoder.
#include "Engine/PhotoshopPreview.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input(data, size);
    (void)PhotoshopPreview::declaresMissingCompositeInData(input.all());
    (void)PhotoshopPreview::compositeFromData(input.all());
    return 0;
}
