/*
 * Wraps each word query in a load and release of the mode's language data, with null input refused
 * before the load and no return in between, so that the two stay paired.
 */
#include "ocr/entry/WordServices.h"

#include "ocr/core/OcrResultCodes.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/Prediction.h"

#include <algorithm>
#include <string>

int OcrPrototypeWord(OcrModeMask mode, const char16_t* word, std::span<char16_t> output)
{
    if (word == nullptr)
        return 0;
    if (OcrLoadLanguageData(mode) == 0)
        return OcrNoLanguageData;
    std::u16string base;
    const int answer = DerivePrototypeWord(mode, std::u16string_view(word, Utf16Length(word)), base, false);
    // The base form sits in this function's own string, so the data can go before the copy.
    OcrUnloadLanguageData();
    if (answer == 1) {
        // The closing 0 needs a unit too: a base of 5 units takes an output of 6 or more.
        if (base.size() + 1 > output.size())
            return 0;
        std::copy(base.begin(), base.end(), output.begin());
        output[base.size()] = 0;
    }
    return answer;
}

int OcrPrefixPrediction(OcrModeMask mode, const char16_t* prefix, std::span<char16_t> list, int32_t maxCount)
{
    if (prefix == nullptr)
        return OcrFailure;
    if (OcrLoadLanguageData(mode) == 0)
        return OcrNoLanguageData;
    const int answer = PredictWords(mode, std::u16string_view(prefix, Utf16Length(prefix)), list, maxCount);
    OcrUnloadLanguageData();
    return answer;
}
