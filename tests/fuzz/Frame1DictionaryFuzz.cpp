// Feeds arbitrary bytes to the first frame's word dictionary as its file: the header check of each
// module's longest word and, where it holds, look-ups and the suffix rules of every variant that
// has them, with texts of every length taken from the bytes themselves.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    const auto length = static_cast<int32_t>(size);
    for (const ModuleConstants* module : kFirstFrameModules) {
        if (!IsValidWordDictionary(data, length, module->words.longestWord))
            continue;
        for (int16_t variant : {int16_t {2}, int16_t {3}, int16_t {7}}) {
            const WordDictionary dictionary {data, length, &module->words, module->languageCode, variant};
            for (size_t n = 0; n <= 40 && n <= size; ++n) {
                const std::string text(reinterpret_cast<const char*>(data) + size - n, n);
                CheckWord(dictionary, text);
            }
        }
    }
    return 0;
}
