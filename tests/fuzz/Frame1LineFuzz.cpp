// Feeds arbitrary bytes to the first alphabetic frame: as a 1-bit line image (two bytes of width,
// one of height, then the pixel rows) read by every module of the table, line and single character,
// and as a classifier file of each module's class count.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const ModuleConstants* module : kFirstFrameModules)
        ParseClassifierData({data, size}, module->classCount());
    BitmapPTR image;
    if (!fuzzLineImage(data, size, image))
        return 0;
    for (size_t row = 0; row < kFirstFrameModules.size(); ++row) {
        // The line pipeline may repair the image in place: each module reads the bytes as given.
        refillFuzzLineImage(data, size, image);
        FirstFrameModule& module = firstFrameModule(row);
        LineResultBlock block {};
        module.recognizeLine(block, static_cast<int16_t>(data[2]), static_cast<int16_t>(data[0] % 12), image);
        std::vector<uint16_t> one(static_cast<size_t>(kFirstFrameModules[row]->candidateCapacity) + 2);
        module.recognizeChar(one, 7, 2, image);
    }
    releaseBitmapBlock(image);
    return 0;
}
