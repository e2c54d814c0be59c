#include "ocr/words/BaseForms.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/WordLookup.h"
#include "ocr/words/HindiWords.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/StarDictIndex.h"
#include "ocr/words/SuffixRules.h"
#include "ocr/words/ThaiWords.h"
#include "ocr/words/VietnameseWords.h"
#include "ocr/words/WordDictionaries.h"

#include <optional>
#include <utility>

namespace {

// The word lengths the UTF-16 dictionaries are searched for, as their recognisers search them.
std::optional<size_t> longestUtf16Word(uint16_t language)
{
    switch (language) {
    case OcrVietnamese:
    case OcrThai:
        return 20;
    case OcrHindi:
        return kLongestHindiSpelling; // normalised to at most 25 by its look-up
    default:
        return std::nullopt;
    }
}

// 0 found, -1 not found or a length outside the language's, -2 no dictionary or no such length.
int lookUpUtf16Word(uint16_t language, std::u16string_view word)
{
    const std::optional<size_t> longest = longestUtf16Word(language);
    if (!longest || word.size() < 2 || word.size() > *longest)
        return -1;
    const MappedDataFile& file = ocrEngineState().file(EngineDataFile::WordDictionary);
    if (!file.mapped())
        return -2;
    // The Vietnamese, Thai and Hindi recognisers' own look-ups: their words are stored folded, and
    // Hindi ones in written order.
    if (language == OcrVietnamese)
        return LookUpVietnameseWordList(file.reader(), word);
    if (language == OcrThai)
        return LookupThaiWord(file.reader(), word);
    return LookupHindiWord(file.reader(), word);
}

// The word itself when the recogniser's look-up finds it, else the base form its rules make of it.
// A missing dictionary, or one without words of the word's length, is -1 and no rule is tried.
int deriveByRecognizer(WordLookup& lookup, std::u16string_view word, std::u16string& output)
{
    const int found = lookup.lookupWord(word);
    if (found == -2)
        return -1;
    if (found == 0) {
        output = word;
        return 1;
    }
    std::u16string base;
    if (lookup.matchBaseForm(word, base) <= 0)
        return 0;
    output = std::move(base);
    return 1;
}

int deriveCjk(uint16_t language, std::u16string_view word, std::u16string& output)
{
    if (IsCjkPhrase(word) == 0) {
        output = word;
        return 1;
    }
    if (language == OcrJapanese)
        return DeriveJapaneseBaseForm(language, word, output) == 0 ? 1 : 0;
    if (language == OcrKorean)
        return DeriveKoreanBaseFormByGrammar(language, word, output) == 0
                || DeriveKoreanBaseFormByRootWords(language, word, output) == 0
            ? 1
            : 0;
    return 0;
}

int deriveEightBit(uint16_t language, std::u16string_view word, std::u16string& output)
{
    if (word.size() > kLongestRuleWord)
        return 0;
    std::string bytes;
    for (const char16_t unit : word) {
        const std::optional<uint8_t> code = UnicodeToCodePage(unit, language);
        if (!code)
            return 0; // the dictionary cannot hold a word its code page cannot write
        bytes.push_back(static_cast<char>(*code));
    }
    // A dictionary without words of this length is no missing dictionary: the rules may still
    // find a shorter or longer base form.
    if (!ocrEngineState().file(EngineDataFile::WordDictionary).mapped())
        return -1;
    std::string base;
    const int found = LookupWord(language, bytes, kAnyPartOfSpeech);
    if (found == 0)
        base = bytes;
    else if (ApplySuffixRules(language, bytes, base) != 0 && ApplyCompoundRules(language, bytes, base) != 0)
        return 0;
    output.clear();
    for (const char byte : base)
        output.push_back(static_cast<char16_t>(CodePageToUnicode(static_cast<uint8_t>(byte), language, 0)));
    return 1;
}

} // namespace

int DerivePrototypeWord(OcrModeMask mode, std::u16string_view word, std::u16string& output, bool indexOnly)
{
    if (starDictIndexIsOpen()) {
        const std::u16string query(word);
        StarDictIndexRecord record;
        if (LookupStarDictWord(query.c_str(), record) == 0) {
            output = word;
            return 1;
        }
    }
    if (indexOnly)
        return 0;
    const uint16_t language = languageOfMask(mode);
    if (isCjkLanguage(language))
        return deriveCjk(language, word, output);
    // Arabic words and their affix rules belong to that recogniser, reached through its seam.
    if (language == OcrArabic)
        return deriveByRecognizer(*ocrEngineState().values.arabicWords, word, output);
    if (longestUtf16Word(language)) {
        if (!ocrEngineState().file(EngineDataFile::WordDictionary).mapped())
            return -1;
        const int found = lookUpUtf16Word(language, word);
        // A Vietnamese dictionary without words of the length is as good as none.
        if (found == -2 && language == OcrVietnamese)
            return -1;
        if (found != 0)
            return 0;
        output = word;
        return 1;
    }
    return deriveEightBit(language, word, output);
}

int ApplySuffixRules(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    switch (language) {
    case OcrEnglish:
        return DeriveEnglishBaseForm(language, word, output, lists);
    case OcrFrench:
        return DeriveFrenchBaseForm(language, word, output, lists);
    case OcrGerman:
        return DeriveGermanBaseForm(language, word, output, lists);
    case OcrDutch:
        return DeriveDutchBaseForm(language, word, output, lists);
    case OcrItalian:
        return DeriveItalianBaseForm(language, word, output, lists);
    case OcrSpanish:
        return DeriveSpanishBaseForm(language, word, output, lists);
    case OcrSwedish:
        return DeriveSwedishBaseForm(language, word, output, lists);
    case OcrPortuguese:
        return DerivePortugueseBaseForm(language, word, output, lists);
    case OcrNorwegian:
        return DeriveNorwegianBaseForm(language, word, output, lists);
    case OcrDanish:
        return DeriveDanishBaseForm(language, word, output, lists);
    case OcrFinnish:
        return DeriveFinnishBaseForm(language, word, output, lists);
    case OcrHungarian:
        return DeriveHungarianBaseForm(language, word, output, lists);
    case OcrSlovak:
        return DeriveSlovakBaseForm(language, word, output, lists);
    default:
        return -1;
    }
}

int ApplyCompoundRules(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    switch (language) {
    case OcrGerman:
        return SplitGermanCompound(language, word, output, lists);
    case OcrSwedish:
        return SplitSwedishCompound(language, word, output, lists);
    case OcrFinnish:
        return SplitFinnishCompound(language, word, output, lists);
    default:
        return -1;
    }
}
