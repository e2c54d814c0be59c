// Feeds arbitrary bytes to the Russian and Greek modules as their word files: the header check of
// each module's longest word and, where it holds, the look-ups of every length range and the word
// checks (CheckRussianWord, CheckGreekWord) on words read from the bytes themselves in the module's
// code page, short and long ones.

#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/alpha/russian-greek/RussianGreekWords.h"
#include "ocr/alpha/russian-greek/WordChecks.h"
#include "ocr/core/CodePages.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    const auto length = static_cast<int32_t>(size);
    WordCandidateList list;
    for (const ModuleConstants* module : {&kRussianModule, &kGreekModule}) {
        if (!IsValidWordDictionary(data, length, module->words.longestWord))
            continue;
        const WordDictionary words {data, length, &module->words, module->languageCode, 2, false};
        const bool russian = module == &kRussianModule;
        for (const size_t n :
            {size_t {0}, size_t {2}, size_t {7}, size_t {12}, size_t {22}, size_t {31}, size_t {37}}) {
            if (n > size)
                break;
            const std::u16string word
                = UnicodeText(std::string(reinterpret_cast<const char*>(data) + size - n, n), module->languageCode);
            if (russian) {
                LookupRussianWord(words, word);
                LookupRussianWordLong(words, word);
                CheckRussianWord(words, word, list);
            } else {
                LookupGreekWord(words, word);
                LookupGreekWordFolded(words, word);
                CheckGreekWord(words, word, list);
            }
        }
    }
    return 0;
}
