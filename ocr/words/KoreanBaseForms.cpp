/*
 * Reduces a Korean word to a phrase by taking off a grammar element, or accepts it whole when it
 * ends in a root word and the rest is one phrase or two. Both ways need the Korean files that
 * LoadPhraseData maps; without them the list look-ups give -2, which counts as not found here.
 */
#include "ocr/words/BaseForms.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/WordGroups.h"

#include "ocr/core/OcrEngineState.h"

#include <algorithm>

namespace {

constexpr size_t kLongestListWord = 25;

// Binary search of a Korean list (grammar elements or root words), words compared unit by unit.
int lookUpKoreanList(EngineDataFile slot, std::u16string_view word)
{
    if (word.empty() || word.size() > kLongestListWord)
        return -2;
    const MappedDataFile& file = ocrEngineState().file(slot);
    if (!file.mapped())
        return -2;
    return lookUpUtf16WordList(file.reader(), word);
}

bool isPhrase(std::u16string_view word)
{
    return IsCjkPhrase(word) == 0;
}

} // namespace

int LookupKoreanGrammarEnding(std::u16string_view word)
{
    return lookUpKoreanList(EngineDataFile::KoreanGrammar, word);
}

int LookupKoreanRootWord(std::u16string_view word)
{
    return lookUpKoreanList(EngineDataFile::KoreanRootWords, word);
}

int DeriveKoreanBaseFormByGrammar(uint16_t language, std::u16string_view word, std::u16string& output)
{
    if (language != OcrKorean || word.size() < 3 || word.size() > 29)
        return -1;
    // Leaves at least two units, the fewest IsCjkPhrase accepts: 3 - 1, 4 - 2, 5 - 3.
    const size_t longest = word.size() == 3 ? 1 : (word.size() == 4 ? 2 : 3);
    for (size_t i = 1; i <= longest; ++i) {
        // At each length the front is tried before the end, and a one-unit element at either side
        // beats a longer one.
        if (LookupKoreanGrammarEnding(word.substr(0, i)) == 0 && isPhrase(word.substr(i))) {
            output = word.substr(i);
            return 0;
        }
        const std::u16string_view front = word.substr(0, word.size() - i);
        if (LookupKoreanGrammarEnding(word.substr(word.size() - i)) == 0 && isPhrase(front)) {
            output = front;
            return 0;
        }
    }
    return -1;
}

int DeriveKoreanBaseFormByRootWords(uint16_t language, std::u16string_view word, std::u16string& output, size_t longest)
{
    if (language != OcrKorean || word.size() < 4 || word.size() > longest)
        return -1;
    for (size_t tail = 2; tail <= 5 && word.size() - tail >= 2; ++tail) {
        if (LookupKoreanRootWord(word.substr(word.size() - tail)) != 0)
            continue;
        const std::u16string_view head = word.substr(0, word.size() - tail);
        bool valid = isPhrase(head);
        // A head that is no phrase may still be two, each of 2 units or more: 5 units are tried as
        // 2+3 and 3+2.
        for (size_t m = 2; !valid && head.size() >= 4 && m <= head.size() - 2; ++m)
            valid = isPhrase(head.substr(0, m)) && isPhrase(head.substr(m));
        if (valid) {
            output = word;
            return 0;
        }
    }
    return -1;
}
