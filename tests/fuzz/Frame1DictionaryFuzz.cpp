// Feeds arbitrary bytes to the first frame's word dictionary as its file: the header check of each
// module's longest word and, where it holds, look-ups and the suffix rules of every variant that
// has them, with texts of every length taken from the bytes themselves (read in the module's code
// page, and as UTF-16 units that the code page may not write); and the same bytes as a UTF-16 file.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/core/CodePages.h"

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
            for (const bool utf16 : {false, true}) {
                const WordDictionary dictionary {data, length, &module->words, module->languageCode, variant, utf16};
                for (size_t n = 0; n <= 40 && n <= size; ++n) {
                    const std::string bytes(reinterpret_cast<const char*>(data) + size - n, n);
                    CheckWord(dictionary, UnicodeText(bytes, module->languageCode));
                    std::u16string units;
                    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                        units.push_back(static_cast<char16_t>(
                            static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
                    CheckWord(dictionary, units);
                }
            }
        }
    }
    return 0;
}
