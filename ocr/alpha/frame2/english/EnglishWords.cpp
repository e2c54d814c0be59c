/*
 * Decides whether a text is an English word and which characters break words. A look-up finds the
 * run of entries that fold to the same letters, then tests case and, in variant 1, the
 * part-of-speech mask. IsEnglishWord asks for the word itself first and after a miss lets the
 * suffix rules try stems, which go straight to LookupEnglishWord and so cannot recurse. No answer
 * is kept apart from not found until IsEnglishWord turns both into 0. kEnglishWordRules offers the
 * same check for 16-bit text.
 */
#include "ocr/alpha/frame2/english/EnglishWords.h"

#include "ocr/core/CodePages.h"
#include "ocr/words/WordGroups.h"

#include <algorithm>
#include <string>

namespace {

// Only English's file carries masks; its other variants' words are found whatever is asked.
constexpr int16_t kMaskedVariant = 1;
// Accepts a mask with at least one bit set; in variant 1 an entry whose mask is 0 still fails.
constexpr uint16_t kAnyMask = 0xFFFF;
// The word file lengths the layout's header holds.
constexpr size_t kLongestFileWord = 25;

uint8_t lowerAscii(uint8_t c)
{
    return IsAsciiUpper(c) ? static_cast<uint8_t>(c + 32) : c;
}

// True when the stored entry matches the word: a capitalised entry in the word's own case, any
// other without regard to case.
bool entryMatches(std::string_view word, ByteReader entry)
{
    const uint8_t first = entry.u8(0).value_or(0);
    for (size_t i = 0; i < word.size(); ++i) {
        const auto a = static_cast<uint8_t>(word[i]);
        const uint8_t b = entry.u8(i).value_or(0);
        // A stored "Polish" refuses "polish" and "POLISH", while a stored "polish" accepts all
        // three spellings.
        if (IsAsciiUpper(first) ? a != b : lowerAscii(a) != lowerAscii(b))
            return false;
    }
    return true;
}

int inEnglishGroup(const WordDictionary& dictionary, const WordGroup& group, std::string_view word, uint16_t mask)
{
    const std::optional<uint32_t> probe
        = findInGroup(group.count, [&](uint32_t i) { return compareEightBitWord(word, group.word(i)); });
    if (!probe)
        return kEnglishWordNotFound;
    // "Polish" and "polish" fold alike: every entry of the run of equal keys is tried, so that the
    // probe landing on the capitalised one refuses no small word.
    uint32_t first = *probe;
    while (first > 0 && compareEightBitWord(word, group.word(first - 1)) == 0)
        --first;
    for (uint32_t i = first; i < group.count && compareEightBitWord(word, group.word(i)) == 0; ++i) {
        if (!entryMatches(word, group.word(i)))
            continue;
        if (dictionary.variant != kMaskedVariant)
            return kEnglishWordFound;
        // The mask is found by the entry's index in its length group, so `i` must count from the
        // group's start. A mask that does not fit only moves on to the next equal entry.
        const std::optional<uint16_t> own = englishPartOfSpeechMask(dictionary.reader(), word.size(), i);
        if (own && (*own & mask) != 0)
            return kEnglishWordFound;
    }
    return kEnglishWordNotFound;
}

bool endsWith(std::string_view word, std::string_view ending)
{
    // The size test comes first, as the subtraction would wrap round for a word shorter than the
    // ending.
    return word.size() >= ending.size() && word.substr(word.size() - ending.size()) == ending;
}

// The ending rules' view of one word: its small-letter copy, which the endings are tested on, and
// its stems cut in its own case.
struct EndingWord {
    // Reference and view are borrowed, so dictionary and text must outlive this object; only
    // `lower` is owned.
    const WordDictionary& dictionary;
    std::string_view word;
    std::string lower;

    size_t size() const { return word.size(); }
    bool endsIn(std::string_view ending) const { return endsWith(lower, ending); }
    // The two letters just before an ending of `length` letters are one letter twice.
    bool doubledBefore(size_t length) const
    {
        return size() >= length + 2 && lower[size() - length - 1] == lower[size() - length - 2];
    }
    bool stem(size_t length, std::string_view appended, uint16_t mask) const
    {
        // The stem keeps its own case so that capitalised entries can still match: "Tried" is
        // looked up as "Try", not "try".
        std::string candidate(word.substr(0, length));
        candidate += appended;
        return LookupEnglishWord(dictionary, candidate, mask) == kEnglishWordFound;
    }
    bool stemFrom(size_t start, size_t end, uint16_t mask) const
    {
        // `end` is exclusive: "unreadable" from 2 to 6 gives "read".
        return LookupEnglishWord(dictionary, word.substr(start, end - start), mask) == kEnglishWordFound;
    }
};

constexpr uint16_t kPluralOrVerb = 5;
constexpr uint16_t kDerived = 2;
constexpr uint16_t kAnyEnding = 7;
constexpr uint16_t kPossessive = 1;

// -ed and -er: the word less one and two letters, -ied to -y, a doubled last letter.
bool edOrEr(const EndingWord& w, std::string_view yEnding, uint16_t mask)
{
    const size_t n = w.size();
    // The mask says which kind of word the ending may follow, so a stem in the file still fails if
    // its mask shares no bit. "stopped" reaches "stop" through the last test.
    return w.stem(n - 1, "", mask) || w.stem(n - 2, "", mask)
        || (n >= 4 && w.endsIn(yEnding) && w.stem(n - 3, "y", mask))
        || (n >= 5 && w.doubledBefore(2) && w.stem(n - 3, "", mask));
}

bool shortEndings(const EndingWord& w)
{
    // EnglishSuffixRules passes at least three letters, so the cuts of one and two letters below
    // leave a stem.
    const size_t n = w.size();
    // "boxes" tries "boxe", then "box"; "flies" goes on to "fl" with "y".
    if (w.endsIn("s")
        && (w.stem(n - 1, "", kPluralOrVerb) || (w.endsIn("es") && w.stem(n - 2, "", kPluralOrVerb))
            || (n >= 4 && w.endsIn("ies") && w.stem(n - 3, "y", kPluralOrVerb))))
        return true;
    if (w.endsIn("ed") && edOrEr(w, "ied", kPluralOrVerb))
        return true;
    if (w.endsIn("er") && edOrEr(w, "ier", kDerived))
        return true;
    return w.endsIn("ly") && w.stem(n - 2, "", kDerived);
}

bool longEndings(const EndingWord& w)
{
    const size_t n = w.size();
    // "happiest" reaches "happy" through the -iest test, "biggest" reaches "big" through the
    // doubled letter.
    if (n >= 5 && w.endsIn("est")
        && (w.stem(n - 2, "", kDerived) || w.stem(n - 3, "", kDerived)
            || (w.endsIn("iest") && w.stem(n - 4, "y", kDerived))
            || (n >= 6 && w.doubledBefore(3) && w.stem(n - 4, "", kDerived))))
        return true;
    if (n >= 5 && w.endsIn("ing")
        && (w.stem(n - 3, "", kPluralOrVerb) || w.stem(n - 3, "e", kPluralOrVerb)
            || (n >= 6 && w.doubledBefore(3) && w.stem(n - 4, "", kPluralOrVerb))))
        return true;
    const bool un = w.lower.starts_with("un");
    // Both ends may come off at once: "unreadable" is tried as "unread", then as "read".
    if (n >= 6 && w.endsIn("able") && (w.stem(n - 4, "", kDerived) || (un && w.stemFrom(2, n - 4, kDerived))))
        return true;
    if (n >= 6 && (w.endsIn("ness") || w.endsIn("less")) && w.stem(n - 4, "", kAnyEnding))
        return true;
    if (n >= 4 && un && w.stemFrom(2, n, kDerived))
        return true;
    return n >= 5 && (w.endsIn("'s") || w.endsIn("s'")) && w.stem(n - 2, "", kPossessive);
}

int checkEnglishText(const WordDictionary& dictionary, std::u16string_view text)
{
    if (dictionary.base == nullptr)
        return kWordNoAnswer;
    // Text that the language's code page cannot hold is answered as not found, whereas a missing
    // file gives no answer.
    const std::optional<std::string> bytes = CodePageText(text, dictionary.languageCode);
    return bytes && IsEnglishWord(dictionary, *bytes) == 1 ? kWordFound : kWordNotFound;
}

} // namespace

bool IsAsciiSign(uint16_t c)
{
    constexpr uint16_t kFirstSign = 33;
    constexpr uint16_t kLastSign = 128;
    return c >= kFirstSign && c <= kLastSign && !IsAsciiLetter(c) && !IsAsciiDigit(c);
}

bool AcceptsEnglishWordFile(const uint8_t* base, int32_t size, int16_t variant)
{
    // A negative size would become a huge length in the cast below.
    if (base == nullptr || size < 0)
        return false;
    return isValidEnglishDictionary(ByteReader(base, static_cast<size_t>(size)), variant == kMaskedVariant);
}

int LookupEnglishWord(const WordDictionary& dictionary, std::string_view word, uint16_t mask)
{
    if (dictionary.base == nullptr)
        return kEnglishWordNoAnswer;
    // Single letters are settled without the file: "a" and "A" are words, and the others get no
    // answer.
    if (word.size() == 1)
        return word == "a" || word == "A" ? kEnglishWordFound : kEnglishWordNoAnswer;
    if (word.size() < kShortestEnglishLookup || word.size() > kLongestEnglishLookup)
        return kEnglishWordNoAnswer;
    // Listed by the word list but never read as words.
    if (word == "Rom" || word == "Anal")
        return kEnglishWordNotFound;
    // Entries are grouped by length, so the search covers only words as long as this one. A length
    // without a group gives no answer, not a miss.
    const std::optional<WordGroup> group = eightBitWordGroup(dictionary.reader(), word.size(), true, kLongestFileWord);
    if (!group)
        return kEnglishWordNoAnswer;
    return inEnglishGroup(dictionary, *group, word, mask);
}

int IsEnglishWord(const WordDictionary& dictionary, std::string_view word)
{
    if (LookupEnglishWord(dictionary, word, kAnyMask) == kEnglishWordFound)
        return 1;
    // Suffix rules run only for variant 1, the one whose entries carry the masks that say which
    // endings a stem takes.
    return dictionary.variant == kMaskedVariant && EnglishSuffixRules(dictionary, word) == 0 ? 1 : 0;
}

int EnglishSuffixRules(const WordDictionary& dictionary, std::string_view word)
{
    constexpr size_t kShortest = 3;
    constexpr size_t kLongest = 30;
    if (word.size() < kShortest || word.size() > kLongest)
        return -1;
    EndingWord w {dictionary, word, std::string(word)};
    std::transform(w.lower.begin(), w.lower.end(), w.lower.begin(),
        [](char c) { return static_cast<char>(lowerAscii(static_cast<uint8_t>(c))); });
    if (shortEndings(w))
        return 0;
    // Three-letter words stop after the short endings; the long ones need at least four letters.
    return word.size() > kShortest && longEndings(w) ? 0 : -1;
}

int IsWordBreak(uint8_t previous, uint8_t character, uint8_t next)
{
    if (IsAsciiDigit(character) || IsAsciiLetter(character) || character == '(' || character == '/'
        || character == '\\')
        return 0;
    // An apostrophe holds a word together only between two letters: "don't" stays whole, while the
    // mark after "dogs" breaks.
    return character == '\'' && IsAsciiLetter(previous) && IsAsciiLetter(next) ? 0 : 1;
}

int IsBracketWordBreak(uint8_t character)
{
    return IsAsciiDigit(character) || IsAsciiLetter(character)
            || std::string_view("()/[\\").find(static_cast<char>(character)) != std::string_view::npos
        ? 0
        : 1;
}

int IsNumberWordBreak(uint8_t character)
{
    return IsAsciiDigit(character) || IsAsciiLetter(character)
            || std::string_view("$%,").find(static_cast<char>(character)) != std::string_view::npos
        ? 0
        : 1;
}

namespace {

// A "w" is never cut into two "v", nor an "m" into "r" and "n".
constexpr std::u16string_view kRefusedSplits[]
    = {u"wvv", u"wvV", u"wVv", u"wVV", u"Wvv", u"WvV", u"WVv", u"WVV", u"mrn"};

} // namespace

// `suffixRules` is left empty because checkEnglishText already applies the endings through
// IsEnglishWord. `refusedSplits` refers to the static table above.
const WordRules kEnglishWordRules {
    .longestWord = static_cast<int16_t>(kLongestEnglishLookup),
    .textLetters = 25,
    .longestMergedWord = static_cast<int16_t>(kLongestEnglishLookup),
    .suffixRules = {},
    .refusedSplits = kRefusedSplits,
    .checkWord = checkEnglishText,
};
