// Feeds arbitrary bytes to the second frame's English module as its word file, English's (with
// masks, variant 1) and Indonesian's (variant 2): the checks the module makes before it reads a
// file and, where they hold, the word test and the suggestions over words cut from the bytes.

#include "ocr/alpha/frame2/english/EnglishModule.h"
#include "ocr/alpha/frame2/english/EnglishSuggestions.h"
#include "ocr/alpha/frame2/english/EnglishWords.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    const auto length = static_cast<int32_t>(size);
    const bool headerHolds = IsValidWordDictionary(data, length, kEnglishModule.longestWord);
    for (const int16_t variant : {int16_t {1}, int16_t {2}}) {
        if (!headerHolds || !AcceptsEnglishWordFile(data, length, variant))
            continue;
        const WordDictionary words {data, length, &kEnglishWordRules, kEnglishModule.languageCode, variant, false};
        for (const size_t n : {size_t {1}, size_t {3}, size_t {7}, size_t {12}, size_t {24}}) {
            if (n > size)
                break;
            const std::string word(reinterpret_cast<const char*>(data) + size - n, n);
            IsEnglishWord(words, word);
            if (n <= 12) {
                SuggestionList list;
                SuggestEnglishWord(words, word, list);
            }
        }
    }
    return 0;
}
