/*
 * Finds the dictionary form of an inflected English word by cutting an ending, sometimes adding a
 * letter back, and looking up the remainder. DeriveEnglishBaseForm tries the rules picked by the
 * last letter, then the longer endings, then the prefix un- and the possessives. The first
 * candidate found wins, so the order of the alternatives decides between two valid stems.
 */
#include "ocr/words/BaseForms.h"
#include "ocr/words/SuffixRules.h"

namespace {

// Part-of-speech sets the English rules ask with.
constexpr uint16_t kNoun = 1;
constexpr uint16_t kAdjective = 2;
// The sets are bit masks: 5 is 1 + 4, the noun and verb bits, and 7 adds the adjective's 2.
constexpr uint16_t kNounOrVerb = 5;
constexpr uint16_t kNounAdjectiveOrVerb = 7;

// The two letters before the last `ending` letters are equal (stopped, running, biggest).
bool doubledBefore(const RuleWord& w, size_t ending)
{
    // For "stopped" and 2 this compares the third and fourth letters from the end, both p. The
    // word needs ending + 2 letters, which callers test first.
    return w.fromEnd(ending + 1) == w.fromEnd(ending + 2);
}

// -ed and -er share their candidates: doubled consonant, -ied to -y, then the ending and its last letter.
bool tryEdOrEr(const RuleWord& w, std::string_view yEnding, uint16_t mask, std::string& out)
{
    const size_t n = w.size();
    return (n >= 5 && doubledBefore(w, 2) && w.tryCut(3, "", mask, 5, out))
        || (n >= 4 && w.endsWith(yEnding) && w.tryCut(3, "y", mask, 4, out)) || w.tryCut(2, "", mask, 3, out)
        || w.tryCut(1, "", mask, 3, out);
}

bool tryLastLetterStep(const RuleWord& w, std::string& out)
{
    if (w.size() < 3)
        return false;
    switch (w.fromEnd(1)) {
    case 's':
        return (w.endsWith("ies") && w.tryCut(3, "y", kNounOrVerb, 4, out))
            || (w.endsWith("es") && w.tryCut(2, "", kNounOrVerb, 3, out)) || w.tryCut(1, "", kNounOrVerb, 3, out);
    case 'd':
        return w.endsWith("ed") && tryEdOrEr(w, "ied", kNounOrVerb, out);
    case 'r':
        return w.endsWith("er") && tryEdOrEr(w, "ier", kAdjective, out);
    case 'y':
        return w.endsWith("ly") && w.tryCut(2, "", kAdjective, 3, out);
    default:
        return false;
    }
}

bool tryLongEndings(const RuleWord& w, std::string& out)
{
    const size_t n = w.size();
    if (n < 5)
        return false;
    if (w.endsWith("est")
        && ((n >= 6 && doubledBefore(w, 3) && w.tryCut(4, "", kAdjective, 6, out))
            || (w.fromEnd(4) == 'i' && w.tryCut(4, "y", kAdjective, 5, out)) || w.tryCut(3, "", kAdjective, 5, out)
            || w.tryCut(2, "", kAdjective, 5, out)))
        return true;
    // The stem with -e goes before the bare one: "hoping" is looked up as "hope" before "hop".
    if (w.endsWith("ing")
        && ((n >= 6 && doubledBefore(w, 3) && w.tryCut(4, "", kNounOrVerb, 6, out))
            || w.tryCut(3, "e", kNounOrVerb, 5, out) || w.tryCut(3, "", kNounOrVerb, 5, out)))
        return true;
    if (n >= 6 && w.endsWith("able")) {
        if (w.tryCut(4, "", kAdjective, 6, out))
            return true;
        // With 6 letters or more the cut leaves at least "un", so substr(2) stays in range;
        // "unreadable" gives "read".
        if (w.beginsWith("un") && w.found(w.cut(4).substr(2), kAdjective, out))
            return true;
    }
    return n >= 6 && w.endsWithAny({"ness", "less"}) && w.tryCut(4, "", kNounAdjectiveOrVerb, 6, out);
}

} // namespace

int DeriveEnglishBaseForm(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrEnglish, word, lists.longestWord))
        return -1;
    const RuleWord w(language, word, lists);
    const size_t n = w.size();
    if (tryLastLetterStep(w, output) || tryLongEndings(w, output))
        return 0;
    if (n >= 4 && w.beginsWith("un") && w.found(w.word().substr(2), kAdjective, output))
        return 0;
    // The -s rule has already tried "dog's" as "dog'"; here both characters go.
    if (n >= 5 && w.endsWithAny({"'s", "s'"}) && w.tryCut(2, "", kNoun, 5, output))
        return 0;
    return -1;
}
