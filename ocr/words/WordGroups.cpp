/*
 * Finds the block of equal-length words inside a mapped word list and searches it without copying
 * the file. Header entries give a block's start and end, groupBetween turns them into a checked
 * WordGroup, and findInGroup then calls a comparison with word indexes. The 8-bit and UTF-16
 * layouts differ in where the word area starts and in whether entries count bytes or 16-bit units.
 * The English layout also has a section of masks, reached with the index that the search returned.
 */
#include "ocr/words/WordGroups.h"

namespace {

uint8_t asciiLower(uint8_t byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<uint8_t>(byte + 32) : byte;
}

// The group between two byte offsets of the file, holding words of `width` bytes.
std::optional<WordGroup> groupBetween(ByteReader file, uint64_t start, uint64_t end, uint32_t width)
{
    // The order matters: a zero width would break the remainder, and an end before the start would
    // wrap the unsigned subtraction. Bytes 100 to 130 with width 5 give 6 words; with width 4 two
    // bytes are left over and there is no group.
    if (width == 0 || end < start || (end - start) % width != 0 || !file.contains(start, end - start))
        return std::nullopt;
    const uint64_t count = (end - start) / width;
    // An empty range is no group, so a group handed out holds at least one word.
    if (count == 0)
        return std::nullopt;
    return WordGroup {file.sub(start, end - start), width, static_cast<uint32_t>(count)};
}

} // namespace

std::optional<WordGroup> eightBitWordGroup(ByteReader file, size_t length, bool englishFamily, size_t longest)
{
    if (length < kShortestDictionaryWord || length > longest)
        return std::nullopt;
    // A length's end is the start of the next length: words of 5 letters lie between the entries
    // at bytes 20 and 24.
    const std::optional<uint32_t> start = file.u32le(4 * length);
    const std::optional<uint32_t> end = file.u32le(4 * (length + 1));
    const std::optional<uint32_t> area = englishFamily ? std::optional<uint32_t>(kEnglishHeaderBytes) : file.u32le(4);
    if (!start || !end || !area)
        return std::nullopt;
    // The sums are made in 64 bits, so large entries cannot wrap round to an offset inside the
    // file.
    return groupBetween(file, uint64_t {*area} + *start, uint64_t {*area} + *end, static_cast<uint32_t>(length));
}

int compareEightBitWord(std::string_view folded, ByteReader word)
{
    for (size_t i = 0; i < folded.size(); ++i) {
        const uint8_t a = asciiLower(static_cast<uint8_t>(folded[i]));
        const uint8_t b = asciiLower(word.u8(i).value_or(0));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

std::optional<uint32_t> findEightBitWord(const WordGroup& group, std::string_view folded)
{
    // The comparison runs over the query's length only, so a shorter query would match any entry
    // it is a prefix of.
    if (folded.size() != group.width)
        return std::nullopt;
    return findInGroup(group.count, [&](uint32_t index) { return compareEightBitWord(folded, group.word(index)); });
}

std::optional<uint16_t> englishPartOfSpeechMask(ByteReader file, size_t length, uint32_t index)
{
    constexpr uint64_t kMaskEntriesBytes = 30 * 4;
    const std::optional<uint32_t> area = file.u32le(4 * 30);
    // Entry 30, the last of the header, places the mask section. Length 0 is refused because
    // length - 1 would wrap.
    if (!area || length < 1)
        return std::nullopt;
    const uint64_t entries = uint64_t {kEnglishHeaderBytes} + *area;
    const std::optional<uint32_t> first = file.u32le(entries + 4 * (length - 1));
    if (!first)
        return std::nullopt;
    // The section's 30 entries come first, then 16-bit masks in word order. With a first mask of
    // 200 for the length and index 3, the mask lies 120 + 406 bytes into the section.
    return file.u16le(entries + kMaskEntriesBytes + 2 * (uint64_t {*first} + index));
}

bool isValidEnglishDictionary(ByteReader file, bool masks)
{
    constexpr uint64_t kMaskEntriesBytes = 30 * 4;
    if (!file.contains(0, kEnglishHeaderBytes))
        return false;
    const uint64_t areaSize = file.size() - kEnglishHeaderBytes;
    uint64_t previous = 0;
    // The loop runs to 26 because that start is the end of the 25-letter words. At each n the
    // distance from the previous start belongs to the words of n - 1 letters: starts 40 and 60 for
    // lengths 5 and 6 give 20 bytes, four words of 5.
    for (uint64_t n = kShortestDictionaryWord; n <= kLongestDictionaryWord + 1; ++n) {
        const uint64_t start = *file.u32le(4 * n);
        if (start < previous || start > areaSize || (n > kShortestDictionaryWord && (start - previous) % (n - 1) != 0))
            return false;
        previous = start;
    }
    // Without words there is no mask to read.
    if (!masks || previous == 0)
        return true;
    const uint64_t section = kEnglishHeaderBytes + uint64_t {*file.u32le(4 * 30)};
    if (!file.contains(section, kMaskEntriesBytes))
        return false;
    for (uint64_t n = kShortestDictionaryWord; n <= kLongestDictionaryWord; ++n) {
        // The first loop has shown that this difference is not negative and divides by n exactly.
        const uint64_t words = (uint64_t {*file.u32le(4 * (n + 1))} - *file.u32le(4 * n)) / n;
        const uint64_t first = *file.u32le(section + 4 * (n - 1));
        if (!file.contains(section + kMaskEntriesBytes, 2 * (first + words)))
            return false;
    }
    return true;
}

std::optional<uint32_t> longestUtf16WordLength(ByteReader file)
{
    // The header ends where the word area begins, inside the file; that bounds the lengths a
    // caller walks through.
    const std::optional<uint32_t> area = file.u32le(4);
    // Entry 1 is both the header's size and the word area's offset. At 88 there are entries 0 to
    // 21, and as length n needs entry n + 1, the longest length is 20.
    if (!area || *area / 4 < 2 || !file.contains(0, *area))
        return std::nullopt;
    return *area / 4 - 2;
}

std::optional<WordGroup> utf16WordGroup(ByteReader file, size_t length)
{
    if (length < 1)
        return std::nullopt;
    const std::optional<uint32_t> area = file.u32le(4);
    // Entry 1 is taken by the area offset, so one-unit words have no start entry.
    const std::optional<uint32_t> start = length == 1 ? std::optional<uint32_t>(0) : file.u32le(4 * length);
    const std::optional<uint32_t> end = file.u32le(4 * (length + 1));
    if (!area || !start || !end)
        return std::nullopt;
    const auto width = static_cast<uint32_t>(2 * length);
    // Entries count units and are doubled to bytes. With the area at 88, length 3 and entries 10
    // and 22, the group runs from byte 108 to 132: four words of 6 bytes.
    return groupBetween(file, uint64_t {*area} + 2ull * *start, uint64_t {*area} + 2ull * *end, width);
}

int lookUpUtf16WordList(ByteReader file, std::u16string_view word)
{
    const std::optional<WordGroup> group = utf16WordGroup(file, word.size());
    if (!group)
        return -2;
    // Units are compared as they stand, without folding, so the query must already be in the form
    // and case of the stored words.
    const auto compare = [&](uint32_t index) {
        const ByteReader entry = group->word(index);
        for (size_t i = 0; i < word.size(); ++i) {
            const auto unit = static_cast<char16_t>(entry.u16le(2 * i).value_or(0));
            if (word[i] != unit)
                return word[i] < unit ? -1 : 1;
        }
        return 0;
    };
    return findInGroup(group->count, compare) ? 0 : -1;
}
