/*
 * Maps the phrase dictionary of a language and tells whether a word is a phrase in it. A look-up
 * goes from the word's first character to a pair of offsets, then walks the records between them
 * and compares their tails with the rest of the word. LoadPhraseData has to succeed first; what it
 * maps is shared engine state that serves one language at a time.
 */
#include "ocr/words/PhraseData.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <array>

namespace {

struct SlotRange {
    char16_t first;
    char16_t last;
    int32_t firstSlot;
};

// The ranges are packed without gaps: U+3041 to U+30FE takes 190 slots, and the 20902 ideographs
// after them put U+AC00 at 21092.
constexpr auto kSlotRanges = std::to_array<SlotRange>({
    {.first = 0x3041, .last = 0x30FE, .firstSlot = 0},
    {.first = 0x4E00, .last = 0x9FA5, .firstSlot = 190},
    {.first = 0xAC00, .last = 0xD7A3, .firstSlot = 21092},
});

} // namespace

const char* PhraseFileOf(uint16_t language)
{
    switch (language) {
    case OcrChineseBig5:
        return "phbig30.dat";
    case OcrChineseGb:
        return "phgbk30.dat";
    case OcrJapanese:
        return "phjis30.dat";
    case OcrKorean:
        return "phksc30.dat";
    default:
        return nullptr;
    }
}

namespace {

ByteReader phraseReader()
{
    return ocrEngineState().file(EngineDataFile::PhraseData).reader();
}

} // namespace

bool PhraseFileFits(ByteReader file)
{
    const std::optional<uint32_t> slots = file.u32be(0);
    // The 64-bit factor keeps a huge slot count from wrapping, and passing this test keeps the
    // subtraction below from going under zero.
    if (!slots || !file.contains(4, 4ull * *slots))
        return false;
    const uint64_t recordBytes = file.size() - 4 - 4ull * *slots;
    for (uint64_t slot = 0; slot < *slots; ++slot)
        if (file.u32be(4 + 4 * slot).value_or(0) > recordBytes)
            return false;
    return true;
}

int32_t PhraseIndexOfChar(char16_t unit)
{
    for (const SlotRange& range : kSlotRanges)
        if (unit >= range.first && unit <= range.last)
            return 4 * (unit - range.first + range.firstSlot);
    return -1;
}

int LoadPhraseData(uint16_t language)
{
    OcrEngineState& state = ocrEngineState();
    if (state.file(EngineDataFile::PhraseData).mapped()) {
        // The language is read but not set here, so on entry it must still name that of the mapped
        // data.
        if (state.values.currentLanguage == language)
            return 1;
        ReleasePhraseData();
    }
    const char* name = PhraseFileOf(language);
    if (name == nullptr)
        return 1;
    // The phrase file can be checked only once mapped, and the Korean lists follow only if it
    // fits.
    if (!state.mapFile(EngineDataFile::PhraseData, name) || !PhraseFileFits(phraseReader())
        || (language == OcrKorean
            && (!state.mapFile(EngineDataFile::KoreanGrammar, "ksc_grammar.dat")
                || !state.mapFile(EngineDataFile::KoreanRootWords, "ksc_rootword.dat")))) {
        ReleasePhraseData();
        return 0;
    }
    return 1;
}

void ReleasePhraseData()
{
    OcrEngineState& state = ocrEngineState();
    state.unmapFile(EngineDataFile::PhraseData);
    state.unmapFile(EngineDataFile::KoreanGrammar);
    state.unmapFile(EngineDataFile::KoreanRootWords);
}

std::optional<ByteReader> phraseRecordsOf(char16_t first)
{
    return phraseRecordsIn(phraseReader(), first);
}

std::optional<ByteReader> phraseRecordsIn(ByteReader file, char16_t first)
{
    const int32_t index = PhraseIndexOfChar(first);
    const std::optional<uint32_t> slots = file.u32be(0);
    // As -1 / 4 is 0, the index < 0 test keeps an unknown character off slot 0. The next slot must
    // exist too, since its offset ends these records.
    if (index < 0 || !slots || static_cast<uint32_t>(index / 4) + 1 >= *slots)
        return std::nullopt;
    const std::optional<uint32_t> start = file.u32be(4 + static_cast<uint32_t>(index));
    const std::optional<uint32_t> end = file.u32be(8 + static_cast<uint32_t>(index));
    if (!start || !end)
        return std::nullopt;
    // Descending offsets end here as well, before the unsigned difference below could wrap.
    if (*end <= *start)
        return ByteReader();
    return file.sub(4 + 4ull * *slots + *start, *end - *start);
}

int IsCjkPhrase(std::u16string_view word)
{
    if (word.size() < 2)
        return -1;
    const std::optional<ByteReader> records = phraseRecordsOf(word[0]);
    if (!records)
        return -1;
    const std::u16string_view rest = word.substr(1);
    size_t best = 0;
    bool whole = false;
    forEachPhraseRecord(*records, [&](ByteReader tail) {
        if (tail.size() != 2 * rest.size())
            return true;
        size_t matched = 0;
        while (matched < rest.size() && tail.u16be(2 * matched) == rest[matched])
            ++matched;
        whole = matched == rest.size();
        best = std::max(best, matched + 1);
        return !whole;
    });
    if (whole)
        return 0;
    // For a word of 3 units, a 3-unit phrase sharing the first two gives best = 2 and the result
    // 3. With no phrase of the word's length best stays 0 and the result is 1.
    return static_cast<int>(1 + best);
}
