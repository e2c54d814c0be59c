// Feeds arbitrary bytes to the Arabic recogniser as a 1-bit line image (two bytes of width, one of
// height, then the pixel rows), read as a line and as one cell (the form from the header bytes).

#include "ocr/alpha/frame2/arabic/ArabicModule.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int32_t width = 1 + (data[0] | (data[1] << 8)) % 800;
    const int32_t height = 1 + data[2] % 96;
    BitmapPTR image;
    if (!allocateBitmapPTR(image, width, height, 1, 0, 0, kEnginePaletteRule))
        return 0;
    const size_t bytes = static_cast<size_t>(dibStride(width, 1) * height);
    std::memset(image.bits, 0xFF, bytes);
    std::memcpy(image.bits, data + 3, std::min(bytes, size - 3));
    ArabicModule& module = arabicModule();
    if (module.referenceCount() == 0)
        module.init(2);
    LineResultBlock block {};
    module.recognizeLine(block, data[2], 2, image);
    std::array<uint8_t, 12> one {};
    module.recognizeChar(one, static_cast<int16_t>(data[1] % 5), data[2], image);
    releaseBitmapBlock(image);
    return 0;
}
