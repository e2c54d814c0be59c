/*
 * Answers whether a word stands in a dictionary that is searched directly in its mapped bytes.
 * IsValidWordDictionary has to accept the header first, because the look-up reads entries and
 * words without checking them again. LookupWord folds the text and runs a binary search among the
 * words of the same length; MatchSuffixes swaps suffixes and looks up the stems that result;
 * CheckWord chains the two unless the rules bring their own test. Nothing here is allocated for
 * the dictionary or changes it.
 */
#include "ocr/alpha/frame1/WordDictionary.h"

#include "ocr/alpha/common/ClassTables.h"

#include <algorithm>

namespace {

int32_t entry(const uint8_t* base, int32_t n)
{
    // Built from single bytes, so neither the alignment of the file nor the byte order of the
    // machine matters: 10 02 00 00 (hex) gives 16 + 512 = 528. The index is not checked here.
    const uint8_t* at = base + 4 * n;
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8
        | static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// Windows-1250 capitals above 127 and their small letters.
uint8_t foldCentralEuropean(uint8_t c)
{
    if (c >= 0x8A && c <= 0x8F)
        return static_cast<uint8_t>(c + 16); // Š ‹ Ś Ť Ž Ź
    switch (c) {
    case 0xA3:
        return 0xB3; // Ł
    case 0xA5:
        return 0xB9; // Ą
    case 0xAA:
        return 0xBA; // Ş
    case 0xBC:
        return 0xBE; // Ľ
    case 0xAF:
        return 0xBF; // Ż
    default:
        // 0xD7 is the multiplication sign and has no small form; 0xDF lies above the range and
        // also stays as it is.
        return c >= 0xC0 && c <= 0xDE && c != 0xD7 ? static_cast<uint8_t>(c + 32) : c;
    }
}

// Windows-1254: the dotless pair I/ı and the dotted pair İ/i, then Ç Ğ Ö Ü Ş.
uint8_t foldTurkish(uint8_t c)
{
    if (c == 'I')
        return 0xFD;
    if (c == 0xDD)
        return 'i';
    if (c == 0xC7 || c == 0xD0 || c == 0xD6 || c == 0xDC || c == 0xDE)
        return static_cast<uint8_t>(c + 32);
    return c;
}

} // namespace

uint8_t FoldLetter(LetterFold fold, uint8_t code)
{
    // This test comes before the ASCII rule, which would turn 'I' into 'i' and so mix the dotless
    // letter with the dotted one. The other ASCII capitals fall through to that rule.
    if (fold == LetterFold::Turkish && (code == 'I' || code >= 0x80))
        return foldTurkish(code);
    if (code >= 'A' && code <= 'Z')
        return static_cast<uint8_t>(code + 32);
    return fold == LetterFold::CentralEuropean ? foldCentralEuropean(code) : code;
}

bool IsValidWordDictionary(const uint8_t* base, int32_t size, int32_t longestWord)
{
    // Entries 0 to longestWord + 1 make longestWord + 2 entries of four bytes: a longest word of
    // 20 needs 88 bytes. The 64-bit product cannot overflow.
    const int64_t headerSize = 4 * (int64_t {longestWord} + 2);
    if (base == nullptr || longestWord < 2 || size < headerSize)
        return false;
    const int32_t area = entry(base, 1);
    if (area < headerSize || area > size)
        return false;
    // Starting from 0 also refuses a negative start. Equal neighbours pass, since they mean a
    // length without words.
    int32_t previous = 0;
    for (int32_t n = 2; n <= longestWord + 1; ++n) {
        const int32_t start = entry(base, n);
        if (start < previous || start > size - area)
            return false;
        previous = start;
    }
    return true;
}

int LookupWord(const WordDictionary& dictionary, std::string_view text)
{
    if (!dictionary.available())
        return kWordNoAnswer;
    const auto n = static_cast<int32_t>(text.size());
    if (n < 2 || n > dictionary.rules->longestWord)
        return kWordNoAnswer;
    const uint8_t* base = dictionary.base;
    // Entry n + 1 closes the block of entry n: starts of 100 and 150 for five-letter words give 10
    // words.
    const int32_t count = (entry(base, n + 1) - entry(base, n)) / n;
    if (count <= 0)
        return kWordNoAnswer;
    uint8_t folded[256];
    for (int32_t i = 0; i < n; ++i)
        folded[i] = FoldLetter(dictionary.rules->fold, static_cast<uint8_t>(text[static_cast<size_t>(i)]));
    const uint8_t* words = base + entry(base, 1) + entry(base, n);
    // 32-bit indices: a length may hold any number of words.
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint8_t* word = words + static_cast<size_t>(mid) * static_cast<size_t>(n);
        // The bytes are compared unsigned, the order the words are sorted in, so 0xFD comes after
        // 'z'.
        const auto mismatch = std::mismatch(folded, folded + n, word);
        if (mismatch.first == folded + n)
            return kWordFound;
        if (*mismatch.first < *mismatch.second)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return kWordNotFound;
}

int MatchSuffixes(const WordDictionary& dictionary, std::string_view text)
{
    if (!dictionary.available() || text.size() < 2 || text.size() > 36)
        return kWordNotFound;
    const SuffixRules* rules = nullptr;
    // The loop runs to the end, so the last rule set with this variant wins.
    for (const SuffixRules& r : dictionary.rules->suffixRules)
        rules = r.variant == dictionary.variant ? &r : rules;
    if (rules == nullptr)
        return kWordNotFound;
    std::string word;
    for (const char c : text)
        word.push_back(static_cast<char>(FoldLetter(dictionary.rules->fold, static_cast<uint8_t>(c))));
    auto encode = [&](std::u16string_view letters) {
        std::string bytes;
        for (const char16_t c : letters)
            bytes.push_back(
                static_cast<char>(CharacterCode(CodeForm::CodePage, dictionary.languageCode, c).value_or(0)));
        return bytes;
    };
    for (const SuffixList& list : rules->lists) {
        for (const std::u16string_view suffix : list.suffixes) {
            const std::string ending = encode(suffix);
            if (!std::string_view(word).ends_with(ending))
                continue;
            // For each list the matching suffix is cut off and the list's own ending put in its
            // place.
            const std::string stem = word.substr(0, word.size() - ending.size()) + encode(list.ending);
            if (LookupWord(dictionary, stem) == kWordFound)
                return kWordFound;
            // The first suffix that matches decides for its list even when its stem is unknown, so
            // a longer suffix has to stand before a shorter one that it ends with.
            break; // one suffix per list
        }
    }
    return kWordNotFound;
}

int CheckWord(const WordDictionary& dictionary, std::string_view text)
{
    if (dictionary.rules != nullptr && dictionary.rules->checkWord != nullptr)
        return dictionary.rules->checkWord(dictionary, text);
    const int found = LookupWord(dictionary, text);
    if (found != kWordFound && MatchSuffixes(dictionary, text) == kWordFound)
        return kWordFound;
    // Returning the first answer keeps kWordNoAnswer distinct from kWordNotFound when no suffix
    // helps.
    return found;
}

int CountWordDigits(std::string_view text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}
