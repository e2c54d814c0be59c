/*
 * Finds a word in a mapped dictionary whose words are grouped by length, with a binary search
 * inside the one group of the query's length. The search relies on each group being sorted in the
 * order of CompareThaiWordN. The validity check tests the group bounds but not that order.
 */
#include "ocr/words/ThaiWords.h"

#include "ocr/words/WordGroups.h"

#include <optional>

namespace {

char16_t folded(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

} // namespace

// Reads up to n units from both sides without looking for a terminator, so both must hold that
// many.
int CompareThaiWordN(const char16_t* a, const char16_t* b, int n)
{
    for (int i = 0; i < n; ++i) {
        const char16_t x = folded(a[i]);
        const char16_t y = folded(b[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

int LookupThaiWord(ByteReader file, std::u16string_view word)
{
    if (word.size() < kShortestThaiWord || word.size() > kLongestThaiWord)
        return -1;
    if (file.size() == 0)
        return -2;
    const std::optional<WordGroup> group = utf16WordGroup(file, word.size());
    if (!group || group->count == 0)
        return -2;
    const auto n = static_cast<int>(word.size());
    char16_t entry[kLongestThaiWord] = {};
    int64_t low = 0;
    // Signed, because high drops to -1 when the word sorts before the first entry.
    int64_t high = int64_t {group->count} - 1;
    while (low <= high) {
        const int64_t middle = (low + high) / 2;
        const ByteReader stored = group->word(static_cast<uint32_t>(middle));
        // Units are decoded from little-endian bytes; one that cannot be read counts as 0.
        for (int i = 0; i < n; ++i)
            entry[i] = static_cast<char16_t>(stored.u16le(2 * static_cast<size_t>(i)).value_or(0));
        const int order = CompareThaiWordN(word.data(), entry, n);
        if (order == 0)
            return 0;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

bool IsValidThaiDictionary(ByteReader file)
{
    const std::optional<uint32_t> longest = longestUtf16WordLength(file);
    if (!longest || *longest < kLongestThaiWord)
        return false;
    // Adjacent table entries bound a group: length 5 starts at the value at byte 20 and ends at
    // the one at byte 24.
    for (size_t length = kShortestThaiWord; length <= kLongestThaiWord; ++length) {
        // A length without words has equal bounds; any other must hold whole words inside the file.
        const std::optional<uint32_t> start = file.u32le(4 * length);
        const std::optional<uint32_t> end = file.u32le(4 * (length + 1));
        if (!start || !end || *end < *start || (*start != *end && !utf16WordGroup(file, length)))
            return false;
    }
    return true;
}
