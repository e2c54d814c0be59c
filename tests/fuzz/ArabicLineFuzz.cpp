// Feeds arbitrary bytes to the Arabic recogniser as a 1-bit line image (FuzzLinePage.h: four bytes
// of header, then the pixel rows), read as a line (cut by the segmentation stages) and as one cell
// (the form and the class byte from the header bytes).

#include "ocr/alpha/frame2/arabic/ArabicModule.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitmapPTR image;
    if (size < 4 || !fuzzLinePage(data, size, 4, image))
        return 0;
    ArabicModule& module = arabicModule();
    if (module.referenceCount() == 0)
        module.init(2);
    LineResultBlock block {};
    RecognizeArabicLine(block, data[3], 2, image);
    std::array<uint8_t, 12> one {};
    module.recognizeChar(one, static_cast<int16_t>(data[1] % 5), data[3], image);
    releaseBitmapBlock(image);
    return 0;
}
