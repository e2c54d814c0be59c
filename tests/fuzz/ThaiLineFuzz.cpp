// Feeds arbitrary bytes to the Thai module: as a 1-bit line image (two bytes of width, one of
// height, then the pixel rows) read through RecognizeThaiLine with the class value from the header
// and as one character through the single-character call, as each of its classifier files of 1,109
// classes, and as "dict_th.dat" through the load check, the word look-up and the dictionary pass.

#include "ocr/alpha/common/ClassifierData.h"
#include "ocr/alpha/frame2/thai/ThaiClassCodes.h"
#include "ocr/alpha/frame2/thai/ThaiDictionaryPass.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "ocr/words/ThaiWords.h"
#include "tests/fuzz/FuzzDataFolder.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseClassifierData({data, size}, kThaiClassCount);
    ThaiModule& module = thaiModule();
    useFuzzDataFolder();
    writeFuzzFile("dict_th.dat", data, size);
    module.init(2);
    LookupThaiWord(module.dictionary().reader(), u"\u0E20\u0E32\u0E29\u0E32");
    BitmapPTR image;
    if (fuzzLineImage(data, size, image)) {
        LineResultBlock block {};
        RecognizeThaiLine(block, static_cast<uint16_t>(data[2] | data[0] << 8), 2, image);
        std::array<uint16_t, 64> readings {};
        module.recognizeChar(readings, image);
        releaseBitmapBlock(image);
    }
    module.release();
    removeFuzzFiles();
    return 0;
}
