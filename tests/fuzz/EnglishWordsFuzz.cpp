// Feeds arbitrary bytes to the letters-and-digits module as its two word files: as dicteng.dat, the
// offset checks and, where they hold, the base-word look-ups with every mask, the stems of the
// regular and misread endings and the morphology check (CorrectEnglishLineWords' word check); as
// dict_eng.dat, the header check and the module's word test. The words come from the bytes
// themselves, short and long ones.

#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumWords.h"
#include "ocr/alpha/english_vietnamese/EnglishBaseWords.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    const std::optional<EnglishBaseWords> base = ReadEnglishBaseWords({data, size});
    const bool headerHolds
        = IsValidWordDictionary(data, static_cast<int32_t>(size), kEnglishAlnumModule.words.longestWord);
    const WordDictionary words {
        data, static_cast<int32_t>(size), &kEnglishAlnumModule.words, kEnglishAlnumModule.languageCode, 0, false};
    WordCandidateList list;
    for (const size_t n : {size_t {2}, size_t {5}, size_t {8}, size_t {12}, size_t {25}, size_t {29}}) {
        if (n > size)
            break;
        const std::string word(reinterpret_cast<const char*>(data) + size - n, n);
        if (base) {
            for (const uint16_t mask : {kEndingS, kEndingComparison, kEndingPast, kAnyEnding})
                LookupEnglishBaseWord(*base, word, mask);
            std::vector<StemCandidate> stems;
            FindEnglishStems(*base, word, stems);
            MisreadEnding repaired;
            FindMisreadSuffixStems(*base, word, stems, repaired);
            CheckEnglishWordMorphology(&*base, word, list);
        }
        if (headerHolds)
            CheckEnglishAlnumWord(words, std::u16string(word.begin(), word.end()));
    }
    return 0;
}
