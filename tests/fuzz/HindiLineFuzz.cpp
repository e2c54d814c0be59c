// Feeds arbitrary bytes to the Hindi module: as a 1-bit line image (two bytes of width, one of
// height, then the pixel rows) read through its recognise-line entry with the class byte from the
// header, as its classifier file of 2,527 classes, and as "dict_in.dat" mapped at init.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "tests/fuzz/FuzzDataFolder.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseClassifierData({data, size}, kHindiClassCount);
    HindiModule& module = hindiModule();
    useFuzzDataFolder();
    writeFuzzFile("dict_in.dat", data, size);
    module.init(2);
    module.release();
    removeFuzzFiles();
    BitmapPTR image;
    if (!fuzzLineImage(data, size, image))
        return 0;
    LineResultBlock block {};
    module.recognizeLine(block, data[2], 2, image);
    releaseBitmapBlock(image);
    return 0;
}
