// Feeds arbitrary bytes to the first alphabetic frame: as a 1-bit line image (two bytes of width,
// one of height, then the pixel rows) read by the Turkish and the Central European module, and as
// a classifier file.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseClassifierData({data, size}, 106);
    if (size < 3)
        return 0;
    const int32_t width = 1 + (data[0] | (data[1] << 8)) % 600;
    const int32_t height = 1 + data[2] % 64;
    BitmapPTR image;
    if (!allocateBitmapPTR(image, width, height, 1, 0, 0, kEnginePaletteRule))
        return 0;
    const size_t bytes = static_cast<size_t>(dibStride(width, 1) * height);
    std::memset(image.bits, 0xFF, bytes);
    std::memcpy(image.bits, data + 3, std::min(bytes, size - 3));
    LineResultBlock block {};
    RecognizeTurkishLine(block, static_cast<int16_t>(data[2]), 2, image);
    RecognizeCentralEuropeanLine(block, 7, static_cast<int16_t>(data[0] % 12), image);
    uint8_t one[12];
    RecognizeTurkishChar(one, 7, 2, image);
    releaseBitmapBlock(image);
    return 0;
}
