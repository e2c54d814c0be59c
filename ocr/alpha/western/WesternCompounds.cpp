// Compounds of German, Swedish and Finnish, by the word services' compound rules over the module's
// lists. And the French and Italian words glued to an elided article or preposition by an
// apostrophe.

#include "ocr/alpha/western/WesternCodeWords.h"
#include "ocr/alpha/western/WesternWordCheck.h"
#include "ocr/words/BaseForms.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr size_t kShortestRootWord = 4;
constexpr size_t kLongestRootWord = 25;

// The elided articles and prepositions an apostrophe glues to the next word.
constexpr std::u16string_view kFrenchElisions[]
    = {u"l'", u"d'", u"j'", u"m'", u"n'", u"s'", u"t'", u"c'", u"qu'", u"jusqu'", u"lorsqu'", u"puisqu'", u"quoiqu'"};
constexpr std::u16string_view kItalianElisions[] = {u"l'", u"d'", u"un'", u"dell'", u"nell'", u"all'", u"dall'",
    u"sull'", u"coll'", u"quell'", u"quest'", u"bell'", u"sant'", u"c'", u"v'", u"m'", u"t'", u"s'", u"n'"};

} // namespace

int16_t LookupWesternEuropeanRootWord(const WordDictionary& roots, std::string_view word)
{
    if (word.size() < kShortestRootWord || word.size() > kLongestRootWord)
        return -2;
    return LookupWesternEuropeanWord(roots, word);
}

int16_t CheckCompoundWord(const WesternWordLists& lists, uint16_t variant, std::string_view word)
{
    std::string whole;
    return ApplyCompoundRules(WesternLanguageOfVariant(variant), word, whole, WesternLookUps(lists)) == 0 ? 0 : -1;
}

int16_t CheckElidedWord(const WesternWordLists& lists, uint16_t variant, std::u16string_view word)
{
    std::span<const std::u16string_view> elisions;
    if (variant == 2)
        elisions = kFrenchElisions;
    else if (variant == 5)
        elisions = kItalianElisions;
    const size_t apostrophe = word.find_first_of(western_words::kApostrophes);
    if (elisions.empty() || apostrophe == std::u16string_view::npos)
        return -1;
    // The elisions are listed with the straight apostrophe; the typographic one elides alike.
    std::u16string head = WesternEuropeanLowerCase(word.substr(0, apostrophe + 1));
    head.back() = u'\'';
    const std::u16string_view rest = word.substr(apostrophe + 1);
    if (rest.empty() || std::find(elisions.begin(), elisions.end(), head) == elisions.end())
        return -1;
    // One elision a word: "l'l'homme" is a misreading.
    return rest.find_first_of(western_words::kApostrophes) == std::u16string_view::npos
            && IsWesternEuropeanWord(lists, variant, rest) == 1
        ? 0
        : -1;
}
