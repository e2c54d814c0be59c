/*
 * Checks words against two dictionaries and repairs misread ones in the line's cells.
 * CorrectEnglishLineWords cuts the line into words and gives each to CheckEnglishWordMorphology,
 * which first tries the word as it stands, then letter repairs of the word and its stems, and last
 * a misread ending. SearchLetterCorrections does each letter search and adds full words to the
 * shared candidate list, whose first record is the one written back. The repairs need the loaded
 * base dictionary; without it the line stays as it is.
 */
#include "ocr/alpha/english_vietnamese/EnglishAlnumWords.h"

#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/WordRepairEdits.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// clang-format off
constexpr Misreading kOneForTwo[] = {
    {u"a", u"ct"}, {u"h", u"fi"}, {u"A", u"fl"}, {u"h", u"fr"}, {u"h", u"ft"}, {u"A", u"ft"}, {u"m", u"in"},
    {u"U", u"li"}, {u"U", u"ll"}, {u"m", u"re"}, {u"m", u"rn"}, {u"m", u"ro"}, {u"n", u"ri"}, {u"U", u"ti"},
    {u"d", u"tl"}, {u"A", u"fi"},
};
// In each pair the first text is what was read and the second what it may stand for.
constexpr Misreading kTwoForOne[] = {
    {u"ci", u"d"}, {u"cl", u"d"}, {u"rn", u"m"}, {u"\\/", u"v"}, {u"vv", u"w"}, {u"ii", u"n"}, {u"lt", u"n"},
    {u"ln", u"m"}, {u"nz", u"m"}, {u"in", u"m"},
};
constexpr Misreading kThreeForOne[] = {{u"iii", u"m"}};
constexpr Misreading kTwoForTwo[] = {
    {u"(m", u"on"}, {u"cm", u"on"}, {u"rm", u"on"}, {u"hl", u"fu"}, {u"ht", u"fu"}, {u"hJ", u"fu"},
};
// The pairs work one way: l and i are listed in both directions, but c may become e and not the
// reverse.
constexpr Misreading kOneForOne[] = {
    {u"h", u"b"}, {u"c", u"e"}, {u"l", u"f"}, {u"t", u"f"}, {u"E", u"f"}, {u"y", u"g"}, {u"l", u"i"}, {u"i", u"l"},
    {u"j", u"l"}, {u"I", u"l"}, {u"J", u"l"}, {u"n", u"o"}, {u"u", u"o"}, {u"v", u"o"}, {u"r", u"t"}, {u"v", u"u"},
    {u"v", u"y"}, {u"5", u"s"}, {u"l", u"I"}, {u"j", u"i"}, {u"J", u"i"},
};
// clang-format on
static_assert(std::size(kOneForTwo) == 16 && std::size(kTwoForOne) == 10 && std::size(kTwoForTwo) == 6
    && std::size(kOneForOne) == 21);

constexpr MisreadingRows kRows {kOneForOne, kOneForTwo, kTwoForOne, kThreeForOne, kTwoForTwo, {}};

// Substitutions a word may take: up to two, one a four letters (two from eight letters on).
constexpr int kMostSubstitutions = 2;
// A correction this dear (two substitutions) lets the misread endings be tried, each at the cost of
// one substitution.
constexpr int32_t kDearCorrection = 4;
// It is also the base cost for letter searches on misread-ending stems, so one more substitution
// there brings the total to 6.
constexpr int32_t kMisreadEndingCost = 3;

std::u16string widened(std::string_view word)
{
    return {word.begin(), word.end()};
}

// The ASCII letters of a text; none when it holds anything else.
std::optional<std::string> narrowed(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c >= 0x80)
            return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// The stems are filled only when the word itself is not listed, and callers go on to search them
// after a refusal. An entry whose mask is 0 shares no bit even with kAnyEnding, so it does not
// count as listed.
bool acceptedWhole(const EnglishBaseWords& dictionary, std::string_view word, std::vector<StemCandidate>& stems)
{
    return LookupEnglishBaseWord(dictionary, word, kAnyEnding) == 1 || FindEnglishStems(dictionary, word, stems) == 1;
}

} // namespace

int LookupEnglishAlnumWord(std::string_view word)
{
    const int found = LookupWord(englishAlnumModule().wordDictionary(), widened(word));
    return found == kWordFound ? 1 : found;
}

// The first dictionary's answer stands when it finds the word, when no base dictionary is loaded
// or when the text is not ASCII. Otherwise the base words decide, and a refusal becomes
// kWordNotFound whatever the first answer was.
int CheckEnglishAlnumWord(const WordDictionary& words, std::u16string_view text)
{
    const int found = LookupWord(words, text);
    const EnglishBaseWords* base = LoadedEnglishBaseWords();
    const std::optional<std::string> word = narrowed(text);
    if (found == kWordFound || base == nullptr || !word)
        return found;
    std::vector<StemCandidate> stems;
    return acceptedWhole(*base, *word, stems) ? kWordFound : kWordNotFound;
}

const MisreadingRows& EnglishMisreadings()
{
    return kRows;
}

// Spellings are tested as stems under the rule's mask, and the suffix is put back only afterwards.
// For "johs" the stem "joh" comes with mask 5 and rule 1; the h and b pair makes it "job", and if
// that is listed with the mask, rule 1 completes it to "jobs" at base cost plus 3.
void SearchLetterCorrections(const EnglishBaseWords& dictionary, std::string_view word, WordCandidateList& list,
    uint32_t ruleCode, int32_t baseCost, std::span<const WordEditOperation> edits, WordRepairSearch& search)
{
    if (word.size() < 2 || word.size() >= kTooLongToCheck)
        return;
    const uint16_t mask = RuleMask(ruleCode);
    search.isWord = [&dictionary, mask](std::u16string_view spelling) {
        const std::optional<std::string> s = narrowed(spelling);
        return s && LookupEnglishBaseWord(dictionary, *s, mask) == 1;
    };
    WordCandidateList found;
    SearchWordRepairs(kRows, widened(word), search, found);
    for (const WordCandidate& c : found.candidates()) {
        // The dereference relies on isWord having refused every spelling outside ASCII.
        std::string full = *narrowed(c.word);
        if (!ApplyEnglishSuffixRule(full, RuleNumber(ruleCode)))
            continue;
        // The edits that led to the stem come first, so the cut to the record's capacity falls on
        // the later letter edits.
        std::vector<WordEditOperation> all(edits.begin(), edits.end());
        all.insert(all.end(), c.edits.begin(), c.edits.begin() + c.editCount);
        all.resize(std::min<size_t>(all.size(), c.edits.size()));
        InsertWordCandidate(list, widened(full), baseCost + c.cost, all);
    }
}

int CheckEnglishWordMorphology(const EnglishBaseWords* dictionary, std::string_view word, WordCandidateList& list)
{
    list.count = 0;
    if (dictionary == nullptr || word.size() >= kTooLongToCheck)
        return -1;
    std::vector<StemCandidate> stems;
    if (acceptedWhole(*dictionary, word, stems)) {
        InsertWordCandidate(list, widened(word), 0, {});
        return 0;
    }
    // One search object serves the whole word, so all its searches draw on the same look-up budget
    // and the earlier ones have first call on it. SearchLetterCorrections sets isWord anew for
    // each rule's mask.
    WordRepairSearch search {.isWord = {},
        .mayRead = {},
        .inkAgrees = {},
        .lookups = kEnglishLookupsPerWord,
        .mostSubstitutions = kMostSubstitutions,
        .longestSpelling = kTooLongToCheck - 1};
    auto certain = [&] { return list.count == 1 && list.records[0].cost == 0; };
    SearchLetterCorrections(*dictionary, word, list, kWholeWordRule, 0, {}, search);
    if (certain())
        return 1;
    for (const StemCandidate& stem : stems) {
        SearchLetterCorrections(*dictionary, stem.stem, list, stem.ruleCode, 0, stem.edits, search);
        if (certain())
            return 1;
    }
    // Nothing, or only dear corrections: the ending itself may be misread.
    if (list.count == 0 || list.records[0].cost >= kDearCorrection) {
        // One substitution costs 3 and keeps this branch shut; two cost 6 and open it. The regular
        // stems have been searched already, so they are cleared before the misread-ending ones
        // come in.
        stems.clear();
        MisreadEnding found;
        // For "boxcs" the c is taken as e: if "box" is listed with mask 5, "boxes" goes in at cost
        // 3 and no further letter search is made.
        if (FindMisreadSuffixStems(*dictionary, word, stems, found) == 1) {
            InsertWordCandidate(list, widened(found.word), kMisreadEndingCost, found.edits);
        } else {
            for (const StemCandidate& stem : stems)
                SearchLetterCorrections(
                    *dictionary, stem.stem, list, stem.ruleCode, kMisreadEndingCost, stem.edits, search);
        }
    }
    // A single correction that costs more than 0 also answers 2.
    return list.count > 0 ? 2 : -1;
}

bool CorrectEnglishLineWords(FirstFrameLinePass& pass)
{
    const EnglishBaseWords* dictionary = LoadedEnglishBaseWords();
    LineNode* textLine = FirstTextLine(pass.area);
    if (dictionary == nullptr || textLine == nullptr)
        return true;
    const LetterForm form {pass.tables, pass.module, true};
    // The words are gathered before any repair, so the walk does not depend on cells a repair may
    // change. Neighbouring breaks leave empty groups, which the size test below skips.
    std::vector<std::vector<LineNode*>> words(1);
    for (LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag != 0 || c->result.count == 0) {
            words.emplace_back();
            continue;
        }
        words.back().push_back(c);
    }
    WordCandidateList list;
    for (std::vector<LineNode*>& cells : words) {
        if (cells.size() < 2)
            continue;
        std::string word;
        // Each cell gives exactly one character, so a position in the word is also the index of
        // its cell.
        for (const LineNode* c : cells)
            word.push_back(static_cast<char>(form.letterOf(c->result.candidates[0])));
        const int found = CheckEnglishWordMorphology(dictionary, word, list);
        // An answer of 0 also fills the list, but with the word itself, so there is nothing to
        // write.
        if (found == 1 || found == 2)
            ApplyWordRepair(pass, form, std::move(cells), list.records[0]);
    }
    return true;
}
