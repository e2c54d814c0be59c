// Feeds arbitrary bytes to the first alphabetic frame: as a 1-bit line image (two bytes of width,
// one of height, then the pixel rows) read by every module of the table, line and single character,
// and as a classifier file of each module's class count. The Vietnamese module reads with the
// build's dict_vn.dat, so that its word stages (lattice, dictionary splits, word case) see the lines.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void loadVietnameseWords()
{
    static const bool loaded = [] {
        if (OcrSetDataFolder(LORIMEL_RESOURCES_DIR) != 1)
            return false;
        firstFrameModule(FirstFrameModuleRow(EngineRecognizer::Vietnamese)).init(2);
        return true;
    }();
    (void)loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    loadVietnameseWords();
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
