/*
 * Accepts a long German, Swedish or Finnish word as a compound when its tail is a root word and
 * the rest is a word too. Each public function checks language and length, then gives
 * splitCompound its longest tail and a check for heads that carry a linking element. On success
 * output holds the whole word, not its parts; on failure it is left untouched.
 */
#include "ocr/words/BaseForms.h"
#include "ocr/words/SuffixRules.h"

#include <functional>

namespace {

constexpr size_t kShortestCompound = 8;
constexpr size_t kShortestPart = 4;
constexpr size_t kLongestFinnishCompound = 39;

// The head of a compound whose tail is a root word: valid as it stands or with its linking
// element handled by the language.
using HeadCheck = std::function<bool(const RuleWord& head)>;

bool headIsWord(const RuleWord& head, const std::string& candidate)
{
    // The scratch string keeps a matched head out of the caller's output.
    std::string ignored;
    return head.found(candidate, kAnyPartOfSpeech, ignored);
}

int splitCompound(uint16_t language, std::string_view word, size_t longestTail, const HeadCheck& linked,
    const WordLists& lists, std::string& output)
{
    // Callers have ensured 8 letters, so the unsigned subtraction cannot wrap. The shortest tail
    // goes first: a word of 10 letters is tried as 6+4, 5+5 and 4+6.
    for (size_t tail = kShortestPart; tail <= longestTail && word.size() - tail >= kShortestPart; ++tail) {
        if (lists.rootWord(language, word.substr(word.size() - tail), kAnyPartOfSpeech) != 0)
            continue;
        const RuleWord head(language, word.substr(0, word.size() - tail), lists);
        if (headIsWord(head, head.word()) || linked(head)) {
            output = word;
            return 0;
        }
    }
    return -1;
}

} // namespace

int SplitGermanCompound(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrGerman, word, lists.longestWord) || word.size() < kShortestCompound)
        return -1;
    return splitCompound(
        language, word, 13,
        [](const RuleWord& head) {
            // These endings are settled by the two-letter cut alone: a head "blumen" is looked up
            // as "blum", not as "blume".
            if (head.endsWithAny({"an", "ab", "be", "ch", "en", "er", "es", "ig", "sc"}))
                return headIsWord(head, head.cut(2));
            return head.endsWithAny({"a", "b", "e", "i", "l", "n", "r", "s", "t"}) && headIsWord(head, head.cut(1));
        },
        lists, output);
}

int SplitSwedishCompound(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    if (!ruleApplies(language, OcrSwedish, word, lists.longestWord) || word.size() < kShortestCompound)
        return -1;
    return splitCompound(
        language, word, 14,
        [](const RuleWord& head) {
            if (head.endsWith("ra"))
                return headIsWord(head, head.cut(2, "er"));
            if (head.endsWith("la"))
                return headIsWord(head, head.cut(2, "el"));
            if (head.endsWith("el"))
                return headIsWord(head, head.cut(2, "la"));
            switch (head.fromEnd(1)) {
            case 's':
            case 't':
                return headIsWord(head, head.cut(1));
            case 'a':
                return headIsWord(head, head.cut(1, "s")) || headIsWord(head, head.cut(1, "e"))
                    || headIsWord(head, head.cut(1, "u")) || headIsWord(head, head.cut(1, "o"));
            case 'e':
                return headIsWord(head, head.cut(1, "a")) || headIsWord(head, head.cut(1, "s"));
            default:
                // Any other last letter may mean a vowel lost at the joint: "skol" is looked up as
                // "skole", then "skola".
                return headIsWord(head, head.cut(0, "e")) || headIsWord(head, head.cut(0, "a"));
            }
        },
        lists, output);
}

int SplitFinnishCompound(uint16_t language, std::string_view word, std::string& output, const WordLists& lists)
{
    // The limit is the fixed 39, not the lists' longestWord; a 14-letter tail then leaves a head
    // of up to 25.
    if (!ruleApplies(language, OcrFinnish, word, kLongestFinnishCompound) || word.size() < kShortestCompound)
        return -1;
    return splitCompound(
        language, word, 14, [](const RuleWord& head) { return head.endsWith("s") && headIsWord(head, head.cut(1)); },
        lists, output);
}
