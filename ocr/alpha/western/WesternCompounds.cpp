// Compounds of German, Swedish and Finnish: a dictionary head (maybe after its linking ending)
// followed by a root word, the split searched from the shortest tail up. And the French and
// Italian words glued to an elided article or preposition by an apostrophe.

#include "ocr/alpha/western/WesternWordCheck.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kShortestCompound = 8;
constexpr size_t kShortestPart = 4;

struct CompoundCheck {
    uint16_t variant;
    size_t longestWord;
    size_t longestTail;
    // The heads tried when the head itself is no word.
    std::vector<std::string> (*linkingHeads)(const std::string& head);
};

std::vector<std::string> germanHeads(const std::string& head)
{
    static constexpr std::array<std::string_view, 9> kTwoLetterLinks
        = {"an", "ab", "be", "ch", "en", "er", "es", "ig", "sc"};
    const size_t n = head.size();
    if (std::find(kTwoLetterLinks.begin(), kTwoLetterLinks.end(), std::string_view(head).substr(n - 2))
        != kTwoLetterLinks.end())
        return {head.substr(0, n - 2)};
    if (std::string_view("abeilnrst").find(head.back()) != std::string_view::npos)
        return {head.substr(0, n - 1)};
    return {};
}

std::vector<std::string> swedishHeads(const std::string& head)
{
    const std::string stem = head.substr(0, head.size() - 1);
    const std::string shortStem = head.substr(0, head.size() - 2);
    if (head.ends_with("el"))
        return {shortStem + "la"};
    if (head.ends_with("la"))
        return {shortStem + "el"};
    if (head.ends_with("ra"))
        return {shortStem + "er"};
    switch (head.back()) {
    case 's':
    case 't':
        return {stem};
    case 'a':
        return {stem + "s", stem + "e", stem + "u", stem + "o"};
    case 'e':
        return {stem + "a", stem + "s"};
    default:
        return {head + "e", head + "a"};
    }
}

std::vector<std::string> finnishHeads(const std::string& head)
{
    if (head.back() == 's')
        return {head.substr(0, head.size() - 1)};
    return {};
}

const CompoundCheck kCompoundChecks[] = {
    {3, 40, 13, germanHeads},
    {7, 40, 14, swedishHeads},
    {11, 39, 14, finnishHeads},
};

// The elided articles and prepositions an apostrophe glues to the next word.
constexpr std::string_view kFrenchElisions[]
    = {"l'", "d'", "j'", "m'", "n'", "s'", "t'", "c'", "qu'", "jusqu'", "lorsqu'", "puisqu'", "quoiqu'"};
constexpr std::string_view kItalianElisions[] = {"l'", "d'", "un'", "dell'", "nell'", "all'", "dall'", "sull'", "coll'",
    "quell'", "quest'", "bell'", "sant'", "c'", "v'", "m'", "t'", "s'", "n'"};

} // namespace

int16_t LookupWesternEuropeanRootWord(const WordDictionary& roots, std::string_view word)
{
    constexpr size_t kLongestRoot = 25;
    if (word.size() < kShortestPart || word.size() > kLongestRoot)
        return -2;
    return LookupWesternEuropeanWord(roots, word);
}

int16_t CheckCompoundWord(const WesternWordLists& lists, uint16_t variant, std::string_view word)
{
    const auto check = std::find_if(std::begin(kCompoundChecks), std::end(kCompoundChecks),
        [&](const CompoundCheck& c) { return c.variant == variant; });
    if (check == std::end(kCompoundChecks) || word.size() < kShortestCompound || word.size() > check->longestWord)
        return -1;
    const std::string small = WesternEuropeanLowerCase(word);
    for (size_t tail = kShortestPart; tail <= check->longestTail && small.size() - tail >= kShortestPart; ++tail) {
        const std::string head = small.substr(0, small.size() - tail);
        if (LookupWesternEuropeanRootWord(lists.roots, std::string_view(small).substr(head.size())) != 0)
            continue;
        if (LookupWesternEuropeanWord(lists.words, head) == 0)
            return 0;
        for (const std::string& linked : check->linkingHeads(head)) {
            if (LookupWesternEuropeanWord(lists.words, linked) == 0)
                return 0;
        }
    }
    return -1;
}

int16_t CheckElidedWord(const WesternWordLists& lists, uint16_t variant, std::string_view word)
{
    std::span<const std::string_view> elisions;
    if (variant == 2)
        elisions = kFrenchElisions;
    else if (variant == 5)
        elisions = kItalianElisions;
    const size_t apostrophe = word.find('\'');
    if (elisions.empty() || apostrophe == std::string_view::npos)
        return -1;
    const std::string head = WesternEuropeanLowerCase(word.substr(0, apostrophe + 1));
    const std::string_view rest = word.substr(apostrophe + 1);
    if (rest.empty() || std::find(elisions.begin(), elisions.end(), head) == elisions.end())
        return -1;
    // One elision a word: "l'l'homme" is a misreading.
    return rest.find('\'') == std::string_view::npos && IsWesternEuropeanWord(lists, variant, rest) == 1 ? 0 : -1;
}
