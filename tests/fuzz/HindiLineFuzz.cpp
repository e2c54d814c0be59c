// Feeds arbitrary bytes to the Hindi module: as a 1-bit line image (two bytes of width, one of
// height, then the pixel rows) read through its recognise-line entry with the class byte from the
// header, as its classifier file of 2,527 classes, and as "dict_in.dat" mapped at init.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "tests/fuzz/FuzzDataFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseClassifierData({data, size}, kHindiClassCount);
    HindiModule& module = hindiModule();
    useFuzzDataFolder();
    writeFuzzFile("dict_in.dat", data, size);
    module.init(2);
    module.release();
    removeFuzzFiles();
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
    module.recognizeLine(block, data[2], 2, image);
    releaseBitmapBlock(image);
    return 0;
}
