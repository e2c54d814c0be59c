#include "ocr/words/Prediction.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/Utf16.h"
#include "ocr/words/PhraseData.h"
#include "ocr/words/StarDictIndex.h"
#include "ocr/words/WordDictionaries.h"
#include "ocr/words/WordGroups.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Appends records while both the count and the room allow, keeping one unit for the zero count.
class PredictionWriter {
public:
    PredictionWriter(std::span<char16_t> list, int32_t maxCount)
        : m_list(list)
        , m_maxCount(std::max(maxCount, 0))
    {
    }

    bool full() const { return m_count >= m_maxCount; }

    // Writes one record of `length` units, unit(i) giving each; false (nothing written) when it
    // does not fit.
    template <typename Unit> bool add(size_t length, Unit unit)
    {
        if (full() || m_list.size() < 1 || m_used + 1 + length > m_list.size() - 1)
            return false;
        m_list[m_used++] = static_cast<char16_t>(length);
        for (size_t i = 0; i < length; ++i)
            m_list[m_used++] = unit(i);
        ++m_count;
        return true;
    }

    // Ends the list and answers its bytes before the zero count; -1 for a list without room for it.
    int finish()
    {
        if (m_list.empty())
            return -1;
        m_list[m_used] = 0;
        return static_cast<int>(2 * m_used);
    }

private:
    std::span<char16_t> m_list;
    int32_t m_maxCount;
    int32_t m_count = 0;
    size_t m_used = 0;
};

int unusable(std::span<char16_t> list)
{
    if (!list.empty())
        list[0] = 0;
    return -1;
}

// Writes every word of the group whose first prefix-length units or bytes match, the run found by
// binary search; false when the writer filled up.
template <typename Compare, typename Write>
bool writeMatches(const WordGroup& group, Compare compare, Write write, PredictionWriter& writer)
{
    std::optional<uint32_t> index = findFirstInGroup(group.count, compare);
    for (; index && *index < group.count && compare(*index) == 0; ++*index)
        if (!write(*index))
            return false;
    return !writer.full();
}

uint16_t unitAt(const ByteReader& word, size_t i)
{
    return word.u16le(2 * i).value_or(0);
}

} // namespace

int PredictCodePageDictionaryWords(
    uint16_t language, std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount)
{
    const MappedDataFile& file = ocrEngineState().file(EngineDataFile::WordDictionary);
    if (!file.mapped())
        return -2;
    std::string bytes;
    for (const char16_t unit : prefix) {
        const std::optional<uint8_t> code = UnicodeToCodePage(unit, language);
        if (!code)
            return unusable(list); // no word of the dictionary can begin with it
        bytes.push_back(static_cast<char>(*code));
    }
    if (bytes.size() < kShortestDictionaryWord || bytes.size() > kLongestDictionaryWord)
        return unusable(list);
    const std::string folded = SmallLetterWord(language, bytes);
    const auto first = static_cast<uint8_t>(bytes[0]);
    const bool firstCapital = IsCodePageUpper(first, language) != 0;
    const bool allCapitals = std::none_of(bytes.begin(), bytes.end(),
        [language](char c) { return IsCodePageLower(static_cast<uint8_t>(c), language) != 0; });
    PredictionWriter writer(list, maxCount);
    for (size_t length = bytes.size(); length <= kLongestDictionaryWord && !writer.full(); ++length) {
        const std::optional<WordGroup> group = eightBitWordGroup(file.reader(), length, isEnglishFamily(language));
        if (!group)
            continue;
        const auto compare = [&](uint32_t index) { return compareEightBitWord(folded, group->word(index)); };
        const auto write = [&](uint32_t index) {
            const ByteReader word = group->word(index);
            return writer.add(length, [&](size_t i) {
                uint8_t byte = word.u8(i).value_or(0);
                if (allCapitals || (i == 0 && firstCapital))
                    byte = ToCodePageUpper(byte, language);
                return static_cast<char16_t>(CodePageToUnicode(byte, language, 0));
            });
        };
        if (!writeMatches(*group, compare, write, writer))
            break;
    }
    return writer.finish();
}

int PredictUtf16DictionaryWords(std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount)
{
    const MappedDataFile& file = ocrEngineState().file(EngineDataFile::WordDictionary);
    if (!file.mapped())
        return -2;
    const std::optional<uint32_t> longest = longestUtf16WordLength(file.reader());
    if (prefix.size() < 2 || !longest || prefix.size() > *longest)
        return unusable(list);
    const bool firstCapital = IsAsciiUpper(prefix[0]) != 0;
    const bool allCapitals
        = std::none_of(prefix.begin(), prefix.end(), [](char16_t u) { return IsAsciiLower(u) != 0; });
    const std::u16string query(prefix);
    const auto n = static_cast<uint16_t>(query.size());
    PredictionWriter writer(list, maxCount);
    for (size_t length = query.size(); length <= *longest && !writer.full(); ++length) {
        const std::optional<WordGroup> group = utf16WordGroup(file.reader(), length);
        if (!group)
            continue;
        const auto wordAt = [&](uint32_t index) {
            const ByteReader word = group->word(index);
            std::u16string units(length, u'\0');
            for (size_t i = 0; i < length; ++i)
                units[i] = static_cast<char16_t>(unitAt(word, i));
            return units;
        };
        const auto compare
            = [&](uint32_t index) { return Utf16CompareNoCaseN(query.c_str(), wordAt(index).c_str(), n); };
        const auto write = [&](uint32_t index) {
            const std::u16string word = wordAt(index);
            return writer.add(length, [&](size_t i) {
                const bool upper = allCapitals || (i == 0 && firstCapital);
                return static_cast<char16_t>(upper ? ToAsciiUpper(word[i]) : word[i]);
            });
        };
        if (!writeMatches(*group, compare, write, writer))
            break;
    }
    return writer.finish();
}

int PredictStarDictWords(std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount)
{
    if (!starDictIndexIsOpen())
        return -2;
    if (prefix.empty() || prefix.size() > kSortedIndexLongestWord)
        return unusable(list);
    const bool firstCapital = IsAsciiUpper(prefix[0]) != 0;
    const bool allCapitals = std::all_of(prefix.begin(), prefix.end(), [](char16_t u) { return IsAsciiUpper(u) != 0; });
    const ByteReader index = ocrEngineState().file(EngineDataFile::StarDictIndex).reader();
    PredictionWriter writer(list, maxCount);
    for (size_t length = std::max<size_t>(prefix.size(), 2); length <= kSortedIndexLongestWord && !writer.full();
         ++length) {
        const std::optional<WordGroup> group = starDictWordGroup(index, length);
        if (!group)
            continue;
        // The index's own fold, the one its groups are sorted by.
        const auto compare = [&](uint32_t i) { return compareWithIndexWord(prefix, group->word(i)); };
        const auto write = [&](uint32_t i) {
            const ByteReader word = group->word(i);
            return writer.add(length, [&](size_t k) {
                const uint16_t unit = unitAt(word, k);
                const bool upper = allCapitals || (k == 0 && firstCapital);
                return static_cast<char16_t>(upper ? ToAsciiUpper(unit) : unit);
            });
        };
        if (!writeMatches(*group, compare, write, writer))
            break;
    }
    return writer.finish();
}

int PredictCjkPhrases(std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount)
{
    if (prefix.empty() || std::any_of(prefix.begin(), prefix.end(), [](char16_t u) { return u < 256; }))
        return -1;
    const std::optional<ByteReader> records = phraseRecordsOf(prefix[0]);
    if (!records)
        return -1;
    const std::u16string_view rest = prefix.substr(1);
    PredictionWriter writer(list, maxCount);
    forEachPhraseRecord(*records, [&](ByteReader tail) {
        const size_t remaining = tail.size() / 2;
        if (remaining < prefix.size())
            return true; // not longer than the prefix
        for (size_t i = 0; i < rest.size(); ++i)
            if (tail.u16be(2 * i) != rest[i])
                return true;
        const bool added = writer.add(remaining + 1,
            [&](size_t i) { return i == 0 ? prefix[0] : static_cast<char16_t>(tail.u16be(2 * (i - 1)).value_or(0)); });
        return added && !writer.full();
    });
    return writer.finish();
}

int PredictWords(OcrModeMask mode, std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount)
{
    const uint16_t language = languageOfMask(mode);
    if (starDictIndexIsOpen())
        return PredictStarDictWords(prefix, list, maxCount);
    if (isCjkLanguage(language))
        return PredictCjkPhrases(prefix, list, maxCount);
    if (hasUtf16Dictionary(language))
        return PredictUtf16DictionaryWords(prefix, list, maxCount);
    return PredictCodePageDictionaryWords(language, prefix, list, maxCount);
}
