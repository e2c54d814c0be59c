/*
 * Turns a misread word into dictionary words by replacing letters that are easily confused.
 * SuggestEnglishWord clears the list and tests the word itself first; only a non-word goes on to
 * SuggestCorrections. There substitutionsOf gathers the edits possible at each position,
 * multiLetterStage tries each group edit alone and stops at the first hit, and only without a hit
 * does singleLetterCombinations run. Both stages share one BoundedWordTest, so tries spent in the
 * first are missing in the second. Hits go through AddSuggestion, which keeps the list ordered by
 * cost.
 */
#include "ocr/alpha/frame2/english/EnglishSuggestions.h"

#include "ocr/alpha/frame2/english/EnglishWords.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

namespace {

struct SubstitutionTable {
    uint8_t code;
    std::span<const LetterSubstitution> entries;
};

// Order matters twice in these tables: entries are tried from the front, and an entry's index is
// stored in the edits handed out. Inserting or reordering entries changes both which word is found
// first and what a stored code means.
constexpr LetterSubstitution kOneForTwo[] = {{"d", "ci"}, {"d", "cl"}, {"a", "ct"}, {"H", "ff"}, {"A", "fi"},
    {"h", "fi"}, {"A", "fl"}, {"h", "fr"}, {"Q", "fr"}, {"R", "fr"}, {"A", "ft"}, {"h", "ft"}, {"m", "in"}, {"U", "li"},
    {"U", "ll"}, {"u", "ll"}, {"m", "re"}, {"m", "ni"}, {"m", "nr"}, {"n", "ri"}, {"m", "rn"}, {"m", "ro"}, {"n", "rr"},
    {"U", "ti"}, {"d", "ti"}, {"d", "tl"}, {"b", "tr"}, {"h", "tr"}};
constexpr LetterSubstitution kTwoForOne[] = {{"ci", "d"}, {"cl", "d"}, {"ii", "n"}, {"lt", "n"}, {"lz", "n"},
    {"ri", "n"}, {"in", "m"}, {"ln", "m"}, {"nz", "m"}, {"rn", "m"}, {"\\/", "v"}, {"vv", "w"}, {"IV", "W"}};
constexpr LetterSubstitution kThreeForOne[] = {{"iii", "m"}};
constexpr LetterSubstitution kTwoForTwo[]
    = {{"hl", "fu"}, {"ht", "fu"}, {"hJ", "fu"}, {"ir", "fu"}, {"it", "fu"}, {"II", "ll"}, {"tt", "ll"}, {"(m", "on"},
        {"cm", "on"}, {"rm", "on"}, {"lx", "ri"}, {"nn", "rm"}, {"dz", "th"}, {"hn", "tm"}, {"im", "un"}};
constexpr LetterSubstitution kThreeForTwo[] = {{"fiJ", "fu"}, {"fia", "fu"}, {"fil", "fu"}, {"fti", "fu"},
    {"nun", "mm"}, {"nvn", "mm"}, {"lun", "nm"}, {"lwz", "nm"}, {"luz", "rm"}};
constexpr LetterSubstitution kTwoForThree[] = {{"hz", "fin"}, {"hm", "fun"}};
constexpr LetterSubstitution kThreeForThree[] = {{"dvz", "inn"}};
// Both sides are one letter long, which lets singleLetterCombinations overwrite in place without
// moving later positions. A letter may have several entries: v is tried as o, u and y.
constexpr LetterSubstitution kOneForOne[] = {{"h", "b"}, {"c", "e"}, {"l", "f"}, {"t", "f"}, {"E", "f"}, {"y", "g"},
    {"l", "i"}, {"i", "l"}, {"j", "l"}, {"I", "l"}, {"J", "l"}, {"0", "o"}, {"n", "o"}, {"u", "o"}, {"v", "o"},
    {"r", "t"}, {"v", "u"}, {"v", "y"}, {"5", "s"}, {"l", "I"}, {"j", "i"}, {"J", "i"}};

constexpr uint8_t kSingleLetterCode = 11;
// The tables of several letters in the order they are tried.
constexpr SubstitutionTable kMultiLetterTables[] = {{21, kOneForTwo}, {12, kTwoForOne}, {13, kThreeForOne},
    {22, kTwoForTwo}, {23, kThreeForTwo}, {32, kTwoForThree}, {33, kThreeForThree}};

// At most this many substitutions of each kind at one position, and positions of single letters.
constexpr size_t kMostAtPosition = 19;
constexpr size_t kMostSinglePositions = 16;
constexpr size_t kShortestCorrected = 2;
constexpr size_t kLongestCorrected = 30;

uint16_t codeOf(uint8_t table, size_t entry)
{
    // The entry that turns rn into m, index 9 of table 12, becomes 12 * 256 + 9 = 3081. An index
    // must stay below 256 to leave the table's byte intact.
    return static_cast<uint16_t>(size_t {table} << 8 | entry);
}

// The substitutions that apply at each position of the word.
struct PositionSubstitutions {
    std::vector<WordEdit> multi;
    std::vector<WordEdit> single;
};

std::vector<PositionSubstitutions> substitutionsOf(std::string_view word)
{
    std::vector<PositionSubstitutions> at(word.size());
    for (size_t j = 0; j < word.size(); ++j) {
        for (const SubstitutionTable& table : kMultiLetterTables) {
            // The limit counts the edits of all these tables at this position together, so earlier
            // tables have first claim. A pattern that runs past the word's end does not match.
            for (size_t e = 0; e < table.entries.size() && at[j].multi.size() < kMostAtPosition; ++e) {
                if (word.substr(j).starts_with(table.entries[e].pattern))
                    at[j].multi.push_back({static_cast<uint16_t>(j), codeOf(table.code, e)});
            }
        }
        for (size_t e = 0; e < std::size(kOneForOne) && at[j].single.size() < kMostAtPosition; ++e) {
            if (word[j] == kOneForOne[e].pattern[0])
                at[j].single.push_back({static_cast<uint16_t>(j), codeOf(kSingleLetterCode, e)});
        }
    }
    return at;
}

// The word with one substitution of several letters made at its position.
std::string withSubstitution(std::string_view word, WordEdit edit)
{
    const LetterSubstitution s = SubstitutionOf(edit);
    std::string result(word.substr(0, edit.position));
    result += s.replacement;
    result += word.substr(edit.position + s.pattern.size());
    return result;
}

// The word tests of one word, counted against the bound.
class BoundedWordTest {
public:
    explicit BoundedWordTest(const WordDictionary& dictionary)
        : m_dictionary(dictionary)
    {
    }
    bool spent() const { return m_left == 0; }
    bool accepts(std::string_view word)
    {
        if (m_left == 0)
            return false;
        --m_left;
        return IsEnglishWord(m_dictionary, word) == 1;
    }

private:
    const WordDictionary& m_dictionary;
    uint32_t m_left = kSuggestionTries;
};

bool multiLetterStage(
    BoundedWordTest& test, std::string_view word, std::span<const PositionSubstitutions> at, SuggestionList& list)
{
    // The first word found ends the stage, and position comes before table order: a hit at letter
    // 0 wins over one at letter 1.
    for (const PositionSubstitutions& position : at) {
        for (const WordEdit edit : position.multi) {
            const std::string candidate = withSubstitution(word, edit);
            if (test.accepts(candidate)) {
                AddSuggestion(list, candidate, 0, &edit, 1);
                return true;
            }
        }
    }
    return false;
}

// Every combination of one single-letter substitution at each chosen position, the last position's
// choice varying fastest; each result that is no word tries the substitutions of several letters
// that touch none of the chosen positions on top of it.
void singleLetterCombinations(BoundedWordTest& test, std::string_view word, std::span<const PositionSubstitutions> at,
    std::span<const size_t> chosen, SuggestionList& list)
{
    const size_t k = chosen.size();
    const auto cost = static_cast<uint32_t>(3 * k);
    // Each chosen position needs at least one single-letter edit, because choice 0 is used
    // unchecked; SuggestCorrections picks only such positions.
    std::vector<size_t> choice(k, 0);
    std::vector<WordEdit> edits(k);
    while (!test.spent()) {
        std::string candidate(word);
        for (size_t i = 0; i < k; ++i) {
            edits[i] = at[chosen[i]].single[choice[i]];
            candidate[chosen[i]] = SubstitutionOf(edits[i]).replacement[0];
        }
        if (test.accepts(candidate)) {
            AddSuggestion(list, candidate, cost, edits.data(), k);
        } else {
            for (const PositionSubstitutions& position : at) {
                for (const WordEdit multi : position.multi) {
                    const size_t length = SubstitutionOf(multi).pattern.size();
                    // A chosen letter inside the pattern has already been replaced, so the match
                    // found on the original word no longer holds there.
                    const bool covers = std::any_of(chosen.begin(), chosen.end(),
                        [&](size_t p) { return p >= multi.position && p < multi.position + length; });
                    // At most half of the word, rounded up, may be replaced. With one single
                    // letter and a pattern of two, k + length is 3: a word of 5 letters passes (6
                    // < 6 is false), one of 4 does not (5 < 6).
                    if (covers || word.size() + 1 < 2 * (k + length))
                        continue;
                    // Single-letter edits keep the length, so a position taken from the word as
                    // read still fits the candidate.
                    const std::string both = withSubstitution(candidate, multi);
                    if (test.accepts(both)) {
                        // Added for this record only and taken off again, since the next round
                        // refills exactly k edits. The group edit is free: the cost stays at 3 for
                        // each single letter.
                        edits.push_back(multi);
                        AddSuggestion(list, both, cost, edits.data(), edits.size());
                        edits.pop_back();
                    }
                }
            }
        }
        // Counts up like an odometer: with 2 and 3 choices the order is 00, 01, 02, 10, 11, 12.
        // Here i reaches 0 only when the first position has wrapped too, which means every
        // combination was tried.
        size_t i = k;
        while (i > 0 && ++choice[i - 1] == at[chosen[i - 1]].single.size())
            choice[--i] = 0;
        if (i == 0)
            return;
    }
}

} // namespace

LetterSubstitution SubstitutionOf(WordEdit edit)
{
    if (edit.table() == kSingleLetterCode)
        return edit.entry() < std::size(kOneForOne) ? kOneForOne[edit.entry()] : LetterSubstitution {};
    for (const SubstitutionTable& table : kMultiLetterTables) {
        if (table.code == edit.table())
            return edit.entry() < table.entries.size() ? table.entries[edit.entry()] : LetterSubstitution {};
    }
    return {};
}

void AddSuggestion(SuggestionList& list, std::string_view word, uint32_t cost, const WordEdit* edits, size_t editCount)
{
    const auto count = static_cast<size_t>(std::clamp(list.count, 0, static_cast<int>(kMostSuggestions)));
    if (count == kMostSuggestions && cost >= list.records[count - 1].cost)
        return;
    size_t at = 0;
    // Equal costs are passed over, so earlier finds stay ahead. Equal words are not merged: one
    // word reached by two routes takes two records.
    while (at < count && list.records[at].cost <= cost)
        ++at;
    // In a full list the last record is overwritten: inserting at 5 moves records 5 to 18 up to 6
    // to 19. The cost check above keeps the insertion index below 20.
    const size_t kept = std::min(count, kMostSuggestions - 1);
    std::move_backward(list.records.begin() + static_cast<ptrdiff_t>(at),
        list.records.begin() + static_cast<ptrdiff_t>(kept), list.records.begin() + static_cast<ptrdiff_t>(kept + 1));
    WordSuggestion& record = list.records[at];
    record.word = std::string(word.substr(0, kLongestSuggestedWord));
    record.cost = cost;
    record.editCount = static_cast<uint16_t>(std::min(editCount, kMostWordEdits));
    std::copy_n(edits, record.editCount, record.edits.begin());
    // The group edit comes last from singleLetterCombinations and is sorted into its place here.
    // Only the first editCount slots count; later ones may hold edits of an earlier record.
    std::stable_sort(record.edits.begin(), record.edits.begin() + record.editCount,
        [](const WordEdit& a, const WordEdit& b) { return a.position < b.position; });
    list.count = static_cast<int>(std::min(count + 1, kMostSuggestions));
}

int SuggestCorrections(const WordDictionary& dictionary, std::string_view word, SuggestionList& list)
{
    if (word.size() < kShortestCorrected || word.size() > kLongestCorrected)
        return 0;
    BoundedWordTest test(dictionary);
    const std::vector<PositionSubstitutions> at = substitutionsOf(word);
    if (multiLetterStage(test, word, at, list))
        return 1;
    std::vector<size_t> positions;
    for (size_t j = 0; j < at.size() && positions.size() < kMostSinglePositions; ++j) {
        if (!at[j].single.empty())
            positions.push_back(j);
    }
    constexpr size_t kLongWord = 8;
    const size_t most = word.size() < kLongWord ? 1 : 2;
    // Sets of one letter all go before sets of two, so the bound is spent on the cheaper
    // corrections first.
    for (size_t k = 1; k <= most && !test.spent(); ++k) {
        const uint32_t sets = uint32_t {1} << positions.size();
        // Each bit picks one of the positions: for k = 2 and three positions the sets used are 3,
        // 5 and 6, the pairs 0-1, 0-2 and 1-2. Without positions, sets is 1 and the loop does not
        // run.
        for (uint32_t set = 1; set < sets && !test.spent(); ++set) {
            if (static_cast<size_t>(std::popcount(set)) != k)
                continue;
            std::vector<size_t> chosen;
            for (size_t b = 0; b < positions.size(); ++b) {
                if ((set >> b & 1) != 0)
                    chosen.push_back(positions[b]);
            }
            singleLetterCombinations(test, word, at, chosen, list);
        }
    }
    return 0;
}

int SuggestEnglishWord(const WordDictionary& dictionary, std::string_view word, SuggestionList& list)
{
    list.count = 0;
    if (dictionary.base == nullptr || word.size() >= kLongestCorrected)
        return -1;
    if (IsEnglishWord(dictionary, word) == 1) {
        AddSuggestion(list, word, 0, nullptr, 0);
        return 0;
    }
    SuggestCorrections(dictionary, word, list);
    if (list.count == 0)
        return -1;
    const auto free = std::count_if(
        list.records.begin(), list.records.begin() + list.count, [](const WordSuggestion& r) { return r.cost == 0; });
    // A lone record may also be a single-letter correction of cost 3, so the count alone does not
    // decide; at this point only a group edit used by itself has cost 0.
    return list.count == 1 && free == 1 ? 1 : 2;
}
