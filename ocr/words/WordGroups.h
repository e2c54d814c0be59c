#pragma once

// The fixed-width word groups of the engine's word lists and the one binary search every look-up
// uses. A word list (dictionary, root-word list, Korean grammar or root-word list) begins with
// 32-bit little-endian entries; entry 1 is the byte offset of the word area, and the words of one
// length lie between two further entries, stored one after another without terminators and sorted.
// Every group is checked against the mapped size: a group whose entries point outside the file,
// run backwards or do not hold whole words is "no words of that length".

#include "ocr/core/ByteReader.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The words of one length: `count` words of `width` bytes each, one after another in `words`.
struct WordGroup {
    ByteReader words;
    uint32_t width = 0;
    uint32_t count = 0;

    ByteReader word(uint32_t index) const { return words.sub(uint64_t {index} * width, width); }
};

// The English dictionary's header: 31 entries, the word groups measured from its end.
inline constexpr uint32_t kEnglishHeaderBytes = 124;
// Word lengths the 8-bit dictionaries hold.
inline constexpr size_t kShortestDictionaryWord = 2;
inline constexpr size_t kLongestDictionaryWord = 25;

// 8-bit words of `length` letters (2 to `longest`): the English family's groups start at the end of
// its 124-byte header, the others at the word area of entry 1.
std::optional<WordGroup> eightBitWordGroup(
    ByteReader file, size_t length, bool englishFamily, size_t longest = kLongestDictionaryWord);

// The order of an 8-bit group: strncasecmp over the length of `folded` in the C locale (ASCII letters
// folded, bytes unsigned). The caller folds the rest of the word by its code page first
// (SmallLetterWord), as the builder folded the stored words. Below 0 when `folded` sorts first.
int compareEightBitWord(std::string_view folded, ByteReader word);
// The index of the word in an 8-bit group, none when the group does not hold it.
std::optional<uint32_t> findEightBitWord(const WordGroup& group, std::string_view folded);

// The part-of-speech mask of word `index` of the English dictionary's group of `length` letters.
std::optional<uint16_t> englishPartOfSpeechMask(ByteReader file, size_t length, uint32_t index);

// True when an English-layout file can be searched as it stands: its 31 entries are there, the
// starts of the lengths 2 .. 26 rise inside the word area and each length holds whole words; with
// `masks` and any words, the mask section's 30 entries lie inside the file and so does every word's
// mask. A file
// that fails is no dictionary at all, so that no look-up reads a header or a mask it cannot trust.
bool isValidEnglishDictionary(ByteReader file, bool masks);

// UTF-16 words of `length` units: entries `length` and `length` + 1 count 16-bit units from the
// word area (one-unit words start at unit 0). The dictionary's longest length is entry 1 / 4 - 2.
std::optional<WordGroup> utf16WordGroup(ByteReader file, size_t length);
std::optional<uint32_t> longestUtf16WordLength(ByteReader file);

// Looks the word up in a UTF-16 word list, unit by unit: 0 found, -1 not found, -2 when the list
// holds no words of its length.
int lookUpUtf16WordList(ByteReader file, std::u16string_view word);

// Binary search over a sorted group: compare(i) answers below 0 when the query sorts before word i,
// above 0 when after it, 0 on a match. The index of a matching word, none when there is none.
template <typename Compare> std::optional<uint32_t> findInGroup(uint32_t count, Compare compare)
{
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(count) - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low) / 2;
        const int order = compare(static_cast<uint32_t>(middle));
        if (order == 0)
            return static_cast<uint32_t>(middle);
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return std::nullopt;
}

// The first of the run of matching words around a match, for prefix searches.
template <typename Compare> std::optional<uint32_t> findFirstInGroup(uint32_t count, Compare compare)
{
    std::optional<uint32_t> found = findInGroup(count, compare);
    if (found)
        while (*found > 0 && compare(*found - 1) == 0)
            --*found;
    return found;
}
