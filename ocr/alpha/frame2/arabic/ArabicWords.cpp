/*
 * Finds an exact word by using its length to pick one group of equal-sized entries, then letting
 * findInGroup compare the word with entries by index. IsValidArabicDictionary checks the start of
 * every group; LookupArabicWord still checks the entries it uses, so it also copes with an empty
 * reader. AcceptArabicWord is that look-up followed by a copy.
 */
#include "ocr/alpha/frame2/arabic/ArabicWords.h"

#include "ocr/words/WordGroups.h"

#include <array>

namespace {

// Entries 0 to 23: the header every length of 2 to 22 units needs.
constexpr uint64_t kHeaderBytes = 4 * (kLongestArabicWord + 2);

} // namespace

bool IsValidArabicDictionary(ByteReader file)
{
    const std::optional<uint32_t> area = file.u32le(4);
    if (!file.contains(0, kHeaderBytes) || !area || *area < kHeaderBytes || *area > file.size())
        return false;
    const uint64_t areaUnits = (file.size() - *area) / 2;
    uint32_t previous = 0;
    // The loop runs to 23 because entry 23 starts no group of its own and only ends the group of
    // 22.
    for (uint64_t n = kShortestArabicWord; n <= kLongestArabicWord + 1; ++n) {
        const uint32_t start = *file.u32le(4 * n);
        // Entries are signed: a negative one reads as a start far past any file.
        if (start < previous || start > areaUnits)
            return false;
        previous = start;
    }
    return true;
}

int16_t LookupArabicWord(ByteReader dictionary, const char16_t* word)
{
    const size_t n = WideTextLength(word);
    if (n < kShortestArabicWord || n > kLongestArabicWord)
        return -1;
    const std::optional<uint32_t> area = dictionary.u32le(4);
    const std::optional<uint32_t> start = dictionary.u32le(4 * n);
    const std::optional<uint32_t> end = dictionary.u32le(4 * (n + 1));
    if (!area || !start || !end || *end < *start)
        return -2;
    // The division drops a partial word: for n = 5, entries 10 and 21 give two words and leave one
    // unit unread.
    const uint32_t count = (*end - *start) / static_cast<uint32_t>(n);
    const uint64_t first = *area + 2 * uint64_t {*start};
    if (count == 0 || !dictionary.contains(first, 2 * uint64_t {count} * n))
        return -2;
    std::array<char16_t, kLongestArabicWord> entry {};
    const auto compare = [&](uint32_t index) {
        const uint64_t at = first + 2 * uint64_t {index} * n;
        for (size_t i = 0; i < n; ++i)
            entry[i] = static_cast<char16_t>(*dictionary.u16le(at + 2 * i));
        return CompareWideTextNoCaseN(word, entry.data(), static_cast<uint16_t>(n));
    };
    return findInGroup(count, compare) ? 0 : -1;
}

int16_t AcceptArabicWord(ByteReader dictionary, const char16_t* word, std::span<char16_t> output)
{
    // The >= keeps room for the zero unit: a word of 5 units needs an output of at least 6.
    if (LookupArabicWord(dictionary, word) != 0 || WideTextLength(word) >= output.size())
        return -1;
    CopyWideText(output, word);
    return 0;
}
