/*
 * Brings a recognised Hindi spelling into stored order and searches for it among the list's words
 * of the same length. LookupHindiWord normalises first, checks the length against its own limits
 * and the file's, then has findInGroup search with CompareHindiWordN. That comparison must agree
 * with the order the file is sorted in, or words that are present can be missed.
 */
#include "ocr/words/HindiWords.h"

#include "ocr/words/WordGroups.h"

#include <optional>

namespace {

constexpr char16_t kZeroWidthJoiner = 0x200D;
constexpr char16_t kVowelSignI = 0x093F;

// The consonants of the recogniser's Devanagari category 2.
bool isConsonant(char16_t c)
{
    return (c >= 0x0915 && c <= 0x0939) || (c >= 0x0958 && c <= 0x095F) || (c >= 0x0978 && c <= 0x097C) || c == 0x097E
        || c == 0x097F;
}

char16_t asCapital(char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
}

} // namespace

int NormalizeHindiWord(std::u16string_view word, std::u16string& result)
{
    if (word.size() > kLongestHindiSpelling)
        return -1;
    std::u16string normal;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != kZeroWidthJoiner) {
            normal += word[i];
        } else if (i + 2 < word.size() && word[i + 1] == kVowelSignI && isConsonant(word[i + 2])) {
            // U+200D U+093F U+0915 becomes U+0915 U+093F; the skip of 2 and the loop's own step
            // pass all three units. With no consonant behind it, only the joiner is lost and
            // U+093F is copied on the next turn.
            normal += word[i + 2];
            normal += kVowelSignI;
            i += 2;
        }
    }
    result = std::move(normal);
    return 0;
}

int CompareHindiWordN(const char16_t* a, const char16_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = asCapital(a[i]);
        const char16_t y = asCapital(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int LookupHindiWord(ByteReader file, std::u16string_view word)
{
    std::u16string normal;
    // The limits apply after normalising: a spelling of 30 units with 6 dropped joiners counts as
    // 24.
    if (NormalizeHindiWord(word, normal) != 0 || normal.size() < kShortestHindiWord
        || normal.size() > kLongestHindiWord)
        return -1;
    // A length past the header's last entry would read words as entries.
    const std::optional<uint32_t> longest = longestUtf16WordLength(file);
    if (!longest || normal.size() > *longest)
        return -2;
    const std::optional<WordGroup> group = utf16WordGroup(file, normal.size());
    if (!group)
        return -2;
    char16_t entry[kLongestHindiWord] = {};
    const auto compare = [&](uint32_t index) {
        const ByteReader stored = group->word(index);
        for (size_t i = 0; i < normal.size(); ++i)
            entry[i] = static_cast<char16_t>(stored.u16le(2 * i).value_or(0));
        return CompareHindiWordN(normal.data(), entry, normal.size());
    };
    return findInGroup(group->count, compare) ? 0 : -1;
}
