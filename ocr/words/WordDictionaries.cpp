/*
 * Maps the word list of a language, and its root-word list where it has one, into two slots of the
 * shared engine state, and answers 8-bit look-ups from them. Loading must come first: a look-up
 * reads the slot as it is and takes the language only to fold the word and to choose the file
 * layout. Each look-up goes from length test to word group to binary search, and for the English
 * family on to the part-of-speech mask of the word found.
 */
#include "ocr/words/WordDictionaries.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/words/WordGroups.h"

#include <array>
#include <string>

namespace {

struct DictionaryFiles {
    const char* words = nullptr;
    const char* roots = nullptr;
};

// By language code 0-33; none where the language has no dictionary.
constexpr auto kDictionaryFiles = std::to_array<DictionaryFiles>({
    {}, // 0
    {"dict_eng.dat"}, // 1-5: the CJK codes use the English words of their lines
    {"dict_eng.dat"},
    {"dict_eng.dat"},
    {"dict_eng.dat"},
    {"dict_eng.dat"},
    {"dict_fr.dat"}, // 6
    {"dict_ger.dat", "rootword_ger.dat"},
    {"dict_dut.dat"},
    {"dict_it.dat"},
    {"dict_sp.dat"}, // 10
    {"dict_swe.dat", "rootword_swe.dat"},
    {"dict_pt.dat"},
    {"dict_no.dat"},
    {"dict_dk.dat"},
    {"dict_fi.dat", "rootword_fi.dat"}, // 15
    {"dict_tky.dat"},
    {"dict_ru.dat"},
    {"dict_po.dat"},
    {"dict_hu.dat"},
    {}, // 20 Slovenian
    {"dict_ro.dat"},
    {"dict_cz.dat"},
    {"dict_sk.dat"},
    {}, // 24 Croatian
    {"dict_gr.dat"}, // 25
    {}, // 26 English letters and digits
    {"dict_id.dat"},
    {"dict_ar.dat"},
    {}, // 29 English letters and digits
    {"dict_vn.dat"}, // 30
    {}, // 31 Malay: Debian holds no Malay word list, so the language runs without one
    {"dict_th.dat"},
    {"dict_in.dat"},
});
// The row number is the language code, so a row added or dropped would shift the codes after it;
// this catches a change in the total.
static_assert(kDictionaryFiles.size() == OcrHindi + 1);

DictionaryFiles filesOf(uint16_t language)
{
    // A code past the table gets two null names, the same as a language without a dictionary.
    return language < kDictionaryFiles.size() ? kDictionaryFiles[language] : DictionaryFiles {};
}

// A usable file: the English family's is checked whole, header, words and masks, as the English
// recogniser checks it; any other needs the header entries every look-up reads.
bool headerFits(const MappedDataFile& file, uint16_t language)
{
    if (isEnglishFamily(language))
        return isValidEnglishDictionary(file.reader(), true);
    // Eight bytes cover entries 0 and 1; entry 1 is the offset of the word area that the group
    // look-ups start from.
    return file.reader().contains(0, 8);
}

// Fills one slot or leaves it unmapped: a file that maps but fails its header check is unmapped
// again, so that mapped() also tells the look-ups that the check was passed.
bool mapList(EngineDataFile slot, const char* name, uint16_t language)
{
    OcrEngineState& state = ocrEngineState();
    if (!state.mapFile(slot, name))
        return false;
    if (headerFits(state.file(slot), language))
        return true;
    state.unmapFile(slot);
    return false;
}

// The look-up both lists share; `tooShortAnswer` is what a word outside `shortest`-25 bytes answers.
int lookUpIn(
    EngineDataFile slot, uint16_t language, std::string_view word, uint16_t mask, size_t shortest, int tooShortAnswer)
{
    // The length is tested before the slot, so a word of the wrong length gets the same answer
    // whether or not a list is mapped.
    if (word.size() < shortest || word.size() > kLongestDictionaryWord)
        return tooShortAnswer;
    const MappedDataFile& file = ocrEngineState().file(slot);
    if (!file.mapped())
        return -2;
    const bool english = isEnglishFamily(language);
    const std::optional<WordGroup> group = eightBitWordGroup(file.reader(), word.size(), english);
    if (!group)
        return -2;
    // The word is folded by the language's code page first, because the search itself folds ASCII
    // letters only.
    const std::optional<uint32_t> found = findEightBitWord(*group, SmallLetterWord(language, word));
    if (!found)
        return -1;
    // Only the root-word list skips the mask for kAnyPartOfSpeech. In the main English list 0xFFFF
    // is still compared, so a word stored with mask 0 answers -1.
    if (!english || (slot == EngineDataFile::RootWordList && mask == kAnyPartOfSpeech))
        return 0;
    const std::optional<uint16_t> wordMask = englishPartOfSpeechMask(file.reader(), word.size(), *found);
    if (!wordMask)
        return -2;
    // One shared bit is enough: stored 0x0006 and asked 0x0004 answer 0, stored 0x0003 and asked
    // 0x0004 answer -1.
    return (*wordMask & mask) != 0 ? 0 : -1;
}

} // namespace

bool isEnglishFamily(uint16_t language)
{
    return language >= OcrChineseBig5 && language <= OcrEnglish;
}

bool hasUtf16Dictionary(uint16_t language)
{
    return language == OcrArabic || language == OcrVietnamese || language == OcrThai || language == OcrHindi;
}

int LoadWordDictionaries(uint16_t language)
{
    OcrEngineState& state = ocrEngineState();
    // currentLanguage must still name the language of the mapped file at this point; it is read
    // here but not set. A change between two codes of the English family also unmaps and maps
    // again.
    if (state.file(EngineDataFile::WordDictionary).mapped() && state.values.currentLanguage != language)
        UnloadWordDictionaries();
    const DictionaryFiles files = filesOf(language);
    if (!state.file(EngineDataFile::WordDictionary).mapped()) {
        // Having no dictionary counts as success; a later look-up of a word of valid length then
        // answers -2.
        if (files.words == nullptr)
            return 1;
        if (!mapList(EngineDataFile::WordDictionary, files.words, language))
            return 0;
    }
    if (state.file(EngineDataFile::RootWordList).mapped() || files.roots == nullptr)
        return 1;
    if (!mapList(EngineDataFile::RootWordList, files.roots, language)) {
        // The word list goes too, so a failed load leaves neither file mapped.
        UnloadWordDictionaries();
        return 0;
    }
    return 1;
}

int UnloadWordDictionaries()
{
    ocrEngineState().unmapFile(EngineDataFile::WordDictionary);
    ocrEngineState().unmapFile(EngineDataFile::RootWordList);
    return 1;
}

int LookupWord(uint16_t language, std::string_view word, uint16_t mask)
{
    return lookUpIn(EngineDataFile::WordDictionary, language, word, mask, kShortestDictionaryWord, -1);
}

int LookupRootWord(uint16_t language, std::string_view word, uint16_t mask)
{
    // A root word of three bytes answers -2, as if there were no list, where LookupWord would
    // search for it.
    return lookUpIn(EngineDataFile::RootWordList, language, word, mask, 4, -2);
}

const WordLists& LoadedWordLists()
{
    static const WordLists lists {LookupWord, LookupRootWord};
    return lists;
}
