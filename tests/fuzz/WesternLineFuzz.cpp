// Feeds arbitrary bytes to the Western European module: as a 1-bit line image (two bytes of width,
// one of height, then the pixel rows) read by every variant's line and single-character operations,
// and as its word dictionary and root-word list (the header checks and, where they hold,
// look-ups with texts of every length taken from the bytes themselves).

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/core/CodePages.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    const auto length = static_cast<int32_t>(size);
    // The word dictionary holds words up to 30 letters, the root-word list up to 25: each is
    // searched only within the lengths its header was checked for.
    for (const int16_t longest : {kWesternEuropeanModule.words.longestWord, int16_t {25}}) {
        if (!IsValidWordDictionary(data, length, longest))
            continue;
        WordRules rules = kWesternEuropeanModule.words;
        rules.longestWord = longest;
        const WordDictionary dictionary {data, length, &rules, 6, 3};
        for (size_t n = 0; n <= 40 && n <= size; ++n)
            CheckWord(dictionary, UnicodeText(std::string(reinterpret_cast<const char*>(data) + size - n, n), 6));
    }
    BitmapPTR image;
    if (!fuzzLineImage(data, size, image))
        return 0;
    const auto variant = static_cast<int16_t>(data[0] % 14);
    LineResultBlock block {};
    RecognizeWesternEuropeanLine(block, static_cast<int16_t>(data[2] % 8), variant, image);
    uint16_t one[12] = {};
    RecognizeWesternEuropeanChar(one, 7, variant, image);
    releaseBitmapBlock(image);
    return 0;
}
