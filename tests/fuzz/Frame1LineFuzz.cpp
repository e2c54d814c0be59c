// Feeds arbitrary bytes to the first alphabetic frame: as a 1-bit line image (two bytes of width,
// one of height, then the pixel rows) read by every module of the table, line and single character,
// and as a classifier file of each module's class count.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const ModuleConstants* module : kFirstFrameModules)
        ParseClassifierData({data, size}, module->classCount());
    if (size < 3)
        return 0;
    const int32_t width = 1 + (data[0] | (data[1] << 8)) % 600;
    const int32_t height = 1 + data[2] % 64;
    BitmapPTR image;
    if (!allocateBitmapPTR(image, width, height, 1, 0, 0, kEnginePaletteRule))
        return 0;
    const size_t bytes = static_cast<size_t>(dibStride(width, 1) * height);
    for (size_t row = 0; row < kFirstFrameModules.size(); ++row) {
        // The line pipeline may repair the image in place: each module reads the bytes as given.
        std::memset(image.bits, 0xFF, bytes);
        std::memcpy(image.bits, data + 3, std::min(bytes, size - 3));
        FirstFrameModule& module = firstFrameModule(row);
        LineResultBlock block {};
        module.recognizeLine(block, static_cast<int16_t>(data[2]), static_cast<int16_t>(data[0] % 12), image);
        std::vector<uint16_t> one(static_cast<size_t>(kFirstFrameModules[row]->candidateCapacity) + 2);
        module.recognizeChar(one, 7, 2, image);
    }
    releaseBitmapBlock(image);
    return 0;
}
