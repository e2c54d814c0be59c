// Feeds arbitrary bytes to the second alphabetic frame: as a 1-bit line image (two bytes of width,
// one of height, then the pixel rows) read by every module of its table, line and single character
// (the class byte and the variant from the header bytes), and as a classifier file of each module's
// class count.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/SecondFrameModules.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const SecondFrameConstants* module : kSecondFrameModules)
        ParseClassifierData({data, size}, module->classCount());
    BitmapPTR image;
    if (!fuzzLineImage(data, size, image))
        return 0;
    for (size_t row = 0; row < kSecondFrameModules.size(); ++row) {
        SecondFrameModule& module = secondFrameModule(row);
        LineResultBlock block {};
        module.recognizeLine(block, data[2], static_cast<uint16_t>(data[0] % 5), image);
        std::vector<uint16_t> one(12);
        module.recognizeChar(one, static_cast<CellShapeType>(data[1] % 4), data[2], image);
    }
    releaseBitmapBlock(image);
    return 0;
}
