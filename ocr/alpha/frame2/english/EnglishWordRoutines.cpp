/*
 * Looks up a word, or the stems left by its English suffixes, and grades a miss with a number.
 * Both checks go down to LookupWordWithSuffixBits, a binary search among the words of one length,
 * where 0 means found and a positive answer grades the miss. CheckWordWithSuffixes tries stems in
 * a fixed order and gathers the best miss in SuffixCheck, whose state therefore belongs to one
 * word. LooksSameCharacter stands apart and reads no file.
 */
#include "ocr/alpha/frame2/english/EnglishWordRoutines.h"

#include "ocr/alpha/frame2/english/EnglishWords.h"
#include "ocr/words/WordGroups.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr int16_t kMaskedVariant = 1;
constexpr size_t kLongestFileWord = 25;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first position (from 1) at which the word and the entry differ without regard to case; 0
// when they agree.
int firstDifference(std::string_view word, ByteReader entry)
{
    // A byte the entry lacks reads as 0 and so counts as a difference. "house" against "horse"
    // gives 3.
    for (size_t i = 0; i < word.size(); ++i) {
        if (lower(word[i]) != lower(static_cast<char>(entry.u8(i).value_or(0))))
            return static_cast<int>(i + 1);
    }
    return 0;
}

// The suffix checks' view of a word: its small letters, each stem looked up with its bits, the
// answers gathered (a stem with no answer counts as not found).
struct SuffixCheck {
    const WordDictionary& dictionary;
    std::string word;
    int best = -1;

    size_t size() const { return word.size(); }
    bool endsIn(std::string_view ending) const { return word.ends_with(ending); }
    bool doubledBefore(size_t length) const
    {
        // For "running" and a length of 3 this compares the letters at 3 and 2, both "n".
        return size() >= length + 2 && word[size() - length - 1] == word[size() - length - 2];
    }
    int look(std::string_view stem, uint16_t bits, int bonus = 0)
    {
        const int answer = LookupWordWithSuffixBits(dictionary, stem, bits);
        // -2 is raised to -1 so that a stem without an answer weighs no more than none at all. The
        // bonus goes to positive answers only, as it would turn a found 0 into a miss.
        best = std::max(best, answer == -2 ? -1 : answer + (answer > 0 ? bonus : 0));
        return answer;
    }
    // `length` counts the letters kept, not those removed: "tried" with 2 and "y" gives "try".
    bool cut(size_t length, std::string_view appended, uint16_t bits)
    {
        std::string stem = word.substr(0, length);
        stem += appended;
        return look(stem, bits) == 0;
    }
};

// Bits are tested for overlap, so 5 accepts a mask holding 1 or 4, and 7 one holding 1, 2 or 4.
constexpr uint16_t kPluralOrVerb = 5;
constexpr uint16_t kDerived = 2;
constexpr uint16_t kVerb = 4;
constexpr uint16_t kAnyEnding = 7;
constexpr uint16_t kPossessive = 1;

bool edOrEr(SuffixCheck& w, std::string_view yEnding, uint16_t bits)
{
    const size_t n = w.size();
    // The chain stops at the first stem found, while each miss before it feeds `best`. "stopped"
    // tries "stoppe" and "stopp", then the doubled "p" leads to "stop".
    return w.cut(n - 1, "", bits) || w.cut(n - 2, "", bits) || (n >= 4 && w.endsIn(yEnding) && w.cut(n - 3, "y", bits))
        || (n >= 5 && w.doubledBefore(2) && w.cut(n - 3, "", bits));
}

// The stems in their order: the answer at the first found (0), or of -ness and -less when they
// have one; none otherwise.
std::optional<int> tryStems(SuffixCheck& w)
{
    const size_t n = w.size();
    if (w.endsIn("s")
        && (w.cut(n - 1, "", kPluralOrVerb) || (w.endsIn("es") && w.cut(n - 2, "", kPluralOrVerb))
            || (n >= 4 && w.endsIn("ies") && w.cut(n - 3, "y", kPluralOrVerb))))
        return 0;
    if ((w.endsIn("ed") && edOrEr(w, "ied", kPluralOrVerb)) || (w.endsIn("er") && edOrEr(w, "ier", kDerived)))
        return 0;
    if (w.endsIn("ly") && w.cut(n - 2, "", kDerived))
        return 0;
    if (n >= 5 && w.endsIn("est")
        && (w.cut(n - 2, "", kDerived) || w.cut(n - 3, "", kDerived)
            || (w.endsIn("iest") && w.cut(n - 4, "y", kDerived))
            || (n >= 6 && w.doubledBefore(3) && w.cut(n - 4, "", kDerived))))
        return 0;
    // "making" misses with "mak" and is found with "make"; "running" needs the doubled letter
    // removed to give "run".
    if (n >= 5 && w.endsIn("ing")
        && (w.cut(n - 3, "", kVerb) || w.cut(n - 3, "e", kVerb)
            || (n >= 6 && w.doubledBefore(3) && w.cut(n - 4, "", kVerb))))
        return 0;
    const bool un = w.word.starts_with("un");
    if (n >= 6 && w.endsIn("able")
        && (w.cut(n - 4, "", kDerived) || (un && w.look(std::string_view(w.word).substr(2, n - 6), kDerived, 2) == 0)))
        return 0;
    if (n >= 6 && (w.endsIn("ness") || w.endsIn("less"))) {
        // Even a miss is returned here, so later stems are tried only when this look-up had no
        // answer.
        const int answer = w.look(std::string_view(w.word).substr(0, n - 4), kAnyEnding);
        if (answer >= 0)
            return answer;
    }
    if ((n >= 4 && un && w.look(std::string_view(w.word).substr(2), kDerived, 2) == 0)
        || (n >= 5 && (w.endsIn("'s") || w.endsIn("s'")) && w.cut(n - 2, "", kPossessive)))
        return 0;
    return std::nullopt;
}

} // namespace

int LookupWordWithSuffixBits(const WordDictionary& dictionary, std::string_view word, uint16_t bits)
{
    if (dictionary.base == nullptr)
        return -2;
    // One-letter stems therefore count as found: "fly" leaves "f" and is accepted.
    if (word.size() == 1)
        return 0;
    if (word.empty() || word.size() > kLongestFileWord)
        return -2;
    const std::optional<WordGroup> group = eightBitWordGroup(dictionary.reader(), word.size(), true, kLongestFileWord);
    if (!group)
        return -2;
    int64_t low = 0;
    // Signed, because `high` reaches -1 when the word sorts before the first entry or the group is
    // empty.
    int64_t high = static_cast<int64_t>(group->count) - 1;
    while (low <= high) {
        const int64_t middle = low + (high - low) / 2;
        const ByteReader entry = group->word(static_cast<uint32_t>(middle));
        const int order = compareEightBitWord(word, entry);
        if (order == 0) {
            if (dictionary.variant != kMaskedVariant)
                return 0;
            const std::optional<uint16_t> mask
                = englishPartOfSpeechMask(dictionary.reader(), word.size(), static_cast<uint32_t>(middle));
            return mask && (*mask & bits) != 0 ? 0 : static_cast<int>(word.size());
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // The search ended between two words: how far the word agreed with either.
    int furthest = 0;
    // After a miss `high` is the entry just before the word's place and `low` the one just after;
    // either may lie outside the group.
    for (const int64_t i : {high, low}) {
        if (i >= 0 && i < static_cast<int64_t>(group->count))
            furthest = std::max(furthest, firstDifference(word, group->word(static_cast<uint32_t>(i))));
    }
    // At least 1, since 0 would mean found.
    return std::max(furthest, 1);
}

int CheckWordWithSuffixes(const WordDictionary& dictionary, std::string_view word)
{
    constexpr size_t kLongest = 29;
    if (word.size() <= 2 || word.size() > kLongest)
        return -1;
    SuffixCheck w {dictionary, std::string(word)};
    std::transform(w.word.begin(), w.word.end(), w.word.begin(), lower);
    return tryStems(w).value_or(w.best);
}

int CheckPlainWord(const WordDictionary& dictionary, std::string_view word, bool keepNoAnswer)
{
    const int answer = LookupWordWithSuffixBits(dictionary, word, kAnySuffixBits);
    if (answer == 0)
        return 0;
    return keepNoAnswer ? answer : std::max(answer, -1);
}

int LooksSameCharacter(uint16_t a, uint16_t b)
{
    if (a == b)
        return 1;
    // Tests both orders, so the result does not depend on which code comes first.
    const auto pairs = [&](char x, char y) { return (a == x && b == y) || (a == y && b == x); };
    for (const char c : std::string_view("ckpsvwxz")) {
        if (pairs(c, static_cast<char>(c - 'a' + 'A')))
            return 1;
    }
    return pairs('0', 'O') || pairs('0', 'o') || pairs('O', 'o') || pairs('1', 'l') ? 1 : 0;
}
