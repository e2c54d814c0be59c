/*
 * Folds Vietnamese letters one UTF-16 unit at a time and uses that fold to binary-search a mapped
 * word list. A look-up tests the word's length, then the file, then cuts out the group of that
 * length and compares the word with entries copied into a local buffer. The comparison folds both
 * sides, so the query may come in either case.
 */
#include "ocr/words/VietnameseWords.h"

#include "ocr/words/WordGroups.h"

namespace {

// The capitals of Latin Extended-A and -B whose small letter follows them.
constexpr char16_t kPairedCapitals[] = {u'Ă', u'Đ', u'Ĩ', u'Ũ', u'Ơ', u'Ư'};

bool isPairedCapital(char16_t unit)
{
    for (const char16_t capital : kPairedCapitals) {
        if (unit == capital)
            return true;
    }
    return false;
}

} // namespace

char16_t VietnameseToLower(char16_t unit)
{
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0x00C0 && unit <= 0x00DD))
        return static_cast<char16_t>(unit + 32);
    // Here a capital is even and its small letter the next odd unit: U+1EA0 becomes U+1EA1.
    if (isPairedCapital(unit) || (unit >= 0x1EA0 && unit <= 0x1EF8 && unit % 2 == 0))
        return static_cast<char16_t>(unit + 1);
    return unit;
}

char16_t VietnameseToUpper(char16_t unit)
{
    if ((unit >= u'a' && unit <= u'z') || (unit >= 0x00E0 && unit <= 0x00FD))
        return static_cast<char16_t>(unit - 32);
    // The unit before must be a capital of the list: U+0103 is accepted through U+0102. Unit 0
    // wraps to 0xFFFF, which is no capital.
    if (isPairedCapital(static_cast<char16_t>(unit - 1)) || (unit >= 0x1EA1 && unit <= 0x1EF9 && unit % 2 == 1))
        return static_cast<char16_t>(unit - 1);
    return unit;
}

int CompareVietnameseWordUnits(const char16_t* a, const char16_t* b, int16_t n)
{
    for (int16_t i = 0; i < n; ++i) {
        const char16_t x = VietnameseToLower(a[i]);
        const char16_t y = VietnameseToLower(b[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

int LookUpVietnameseWordList(ByteReader file, std::u16string_view word)
{
    // This bound also keeps the copy below inside entry's 20 units.
    if (word.size() < kShortestVietnameseWord || word.size() > kLongestVietnameseWord)
        return -1;
    if (file.size() == 0)
        return -2;
    const std::optional<WordGroup> group = utf16WordGroup(file, word.size());
    if (!group)
        return -2;
    char16_t entry[kLongestVietnameseWord];
    const auto compare = [&](uint32_t index) {
        const ByteReader stored = group->word(index);
        for (size_t i = 0; i < word.size(); ++i)
            entry[i] = static_cast<char16_t>(stored.u16le(2 * i).value_or(0));
        // The query goes first, so 1 sends the search to later entries.
        return CompareVietnameseWordUnits(word.data(), entry, static_cast<int16_t>(word.size()));
    };
    return findInGroup(group->count, compare) ? 0 : -1;
}
