#include "ocr/alpha/frame2/english/WordCombinations.h"

#include "ocr/alpha/frame2/english/EnglishWordRoutines.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr uint16_t kListedDistanceLimit = 3300;
constexpr int64_t kPositionCostLimit = 2300;
constexpr int64_t kNoCost = 99999999;
constexpr int64_t kCasePenalty = 500;

char16_t lowerOf(uint16_t code)
{
    return code >= 'A' && code <= 'Z' ? static_cast<char16_t>(code - 'A' + 'a') : static_cast<char16_t>(code);
}

bool isCapital(uint16_t code)
{
    return code >= 'A' && code <= 'Z';
}

bool isSmall(uint16_t code)
{
    return code >= 'a' && code <= 'z';
}

// The letter has a capital of the same shape (LooksSameCharacter pairs it with its other case).
bool caseLooksSame(uint16_t code)
{
    const uint16_t other = isCapital(code) ? static_cast<uint16_t>(code + 32)
        : isSmall(code)                    ? static_cast<uint16_t>(code - 32)
                                           : code;
    return other != code && LooksSameCharacter(code, other) == 1;
}

bool listed(const CandidateRecord& record, const std::vector<uint8_t>& list, auto test)
{
    return std::any_of(list.begin(), list.end(), [&](uint8_t k) { return test(record.codes[k]); });
}

// The penalty of a two- or three-letter reading whose case changes where a word's does not.
int64_t casePenalty(const std::string& text)
{
    if (text.size() != 2 && text.size() != 3)
        return 0;
    int64_t penalty = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto a = static_cast<uint8_t>(text[i]);
        const auto b = static_cast<uint8_t>(text[i + 1]);
        if (caseLooksSame(a) || caseLooksSame(b))
            continue;
        if ((isSmall(a) && isCapital(b)) || (isCapital(a) && isSmall(b) && i + 1 == 2))
            penalty += kCasePenalty;
    }
    return penalty;
}

// The odometer over the positions' lists, the last position turning fastest; a dictionary answer
// may pass over the combinations that share a refused beginning.
struct Odometer {
    const std::vector<std::vector<uint8_t>>& lists;
    std::vector<size_t> at;
    size_t lastAdvanced;
    bool done = false;

    // Over the first `count` positions.
    Odometer(const std::vector<std::vector<uint8_t>>& positionLists, size_t count)
        : lists(positionLists)
        , at(count, 0)
        , lastAdvanced(count - 1)
    {
    }
    // Advances position p, carrying into the positions before it; the positions after it restart.
    void advance(size_t p)
    {
        std::fill(at.begin() + static_cast<ptrdiff_t>(p) + 1, at.end(), 0);
        for (size_t k = p + 1; k-- > 0;) {
            if (++at[k] < lists[k].size()) {
                lastAdvanced = k;
                return;
            }
            at[k] = 0;
        }
        done = true;
    }
    // A cost too high: the position advanced last restarts with those after it and the one before
    // it moves on (the last one when the first was advanced last).
    void passOverCost() { advance(lastAdvanced == 0 ? at.size() - 1 : lastAdvanced - 1); }
};

struct Search {
    const WordDictionary& dictionary;
    std::span<const CandidateRecord> positions;
    std::vector<std::vector<uint8_t>> lists;
    int64_t costLimit;
    int32_t lookups = 0;

    int64_t costOf(const std::vector<size_t>& at, size_t from, size_t to) const
    {
        int64_t cost = 0;
        for (size_t p = from; p < to; ++p)
            cost += int64_t {positions[p].span} * positions[p].distances[lists[p][at[p]]];
        return cost;
    }
    // The text of the chosen codes; none when a digit stands in a word of more than one position.
    bool textOf(const std::vector<size_t>& at, size_t from, size_t to, std::string& text) const
    {
        text.clear();
        for (size_t p = from; p < to; ++p) {
            const uint16_t code = positions[p].codes[lists[p][at[p]]];
            if (to - from > 1 && IsAsciiDigit(code))
                return false;
            text.push_back(static_cast<char>(code & 0xFF));
        }
        return true;
    }
    bool budgetLeft() { return lookups++ < kCombinationLookups; }
};

// Walks the combinations of the first `count` positions, with `fixedCost` added to each: one whose
// cost reaches the search's limit or `ceiling()` is passed over, one with a digit inside the word
// too; `look(text, cost)` answers the position to advance next, or none to end the walk, which
// also ends when the look-up budget is spent.
template <typename Ceiling, typename Look>
void walkCombinations(Search& s, size_t count, int64_t fixedCost, Ceiling ceiling, Look look)
{
    Odometer o(s.lists, count);
    std::string text;
    while (!o.done) {
        const int64_t cost = s.costOf(o.at, 0, count) + fixedCost;
        if (cost >= s.costLimit || cost >= ceiling()) {
            o.passOverCost();
            continue;
        }
        if (!s.textOf(o.at, 0, count, text)) {
            o.advance(count - 1);
            continue;
        }
        if (!s.budgetLeft())
            return;
        const std::optional<size_t> next = look(text, cost);
        if (!next)
            return;
        o.advance(*next);
    }
}

// The plain search: the one cheapest reading the dictionary holds.
void searchWords(Search& s, std::vector<CombinationResult>& results)
{
    std::optional<CombinationResult> kept;
    const size_t n = s.positions.size();
    auto cheapest = [&] { return kept ? kept->cost : kNoCost; };
    walkCombinations(s, n, 0, cheapest, [&](const std::string& text, int64_t cost) -> std::optional<size_t> {
        const int answer = LookupWordWithSuffixBits(s.dictionary, text, kAnySuffixBits);
        if (answer < 0)
            return std::nullopt;
        if (answer == 0 && cost + casePenalty(text) < cheapest())
            kept = CombinationResult {text, cost + casePenalty(text)};
        // A first difference at p: no word begins with the first p letters as they stand.
        return answer > 0 && static_cast<size_t>(answer) < n ? static_cast<size_t>(answer) - 1 : n - 1;
    });
    if (kept)
        results.push_back(*kept);
}

// The second search: each typical ending fixed at the last positions whose lists hold its
// letters, and the stems before it read through the suffix check.
void searchEndings(Search& s, std::vector<CombinationResult>& results)
{
    static constexpr std::string_view kEndings[] = {"ed", "es", "ies", "ing", "er", "ly", "'s", "able", "ness", "less",
        "ded", "ted", "ned", "ped", "red", "ging", "ning", "ping", "ting", "ner", "ter"};
    const size_t n = s.positions.size();
    for (const std::string_view ending : kEndings) {
        if (ending.size() + 1 >= n)
            continue;
        const size_t stem = n - ending.size();
        std::vector<size_t> fixed(n, 0);
        bool fits = true;
        for (size_t k = 0; k < ending.size() && fits; ++k) {
            const auto& list = s.lists[stem + k];
            const auto found = std::find_if(list.begin(), list.end(),
                [&](uint8_t c) { return lowerOf(s.positions[stem + k].codes[c]) == ending[k]; });
            fits = found != list.end();
            if (fits)
                fixed[stem + k] = static_cast<size_t>(found - list.begin());
        }
        if (!fits)
            continue;
        walkCombinations(
            s, stem, s.costOf(fixed, stem, n), [] { return kNoCost; },
            [&](const std::string& text, int64_t cost) -> std::optional<size_t> {
                const std::string word = text + std::string(ending);
                if (CheckWordWithSuffixes(s.dictionary, word) == 0)
                    results.push_back({word, cost});
                return stem - 1;
            });
        if (s.lookups > kCombinationLookups)
            return;
    }
}

} // namespace

std::vector<uint8_t> DrawCandidateList(std::span<const CandidateRecord> positions, size_t p, ListMode mode)
{
    const CandidateRecord& record = positions[p];
    std::vector<uint8_t> list;
    const size_t count = std::min<size_t>(record.count, kMostListedCandidates);
    for (size_t k = 0; k < count; ++k) {
        const uint16_t code = record.codes[k];
        if (mode == ListMode::Every) {
            list.push_back(static_cast<uint8_t>(k));
            continue;
        }
        if (record.distances[k] > kListedDistanceLimit)
            break;
        bool take = false;
        if (IsAsciiLetter(code)) {
            const bool sameLetter = listed(record, list, [&](uint16_t c) { return lowerOf(c) == lowerOf(code); });
            const bool digitTwin = mode == ListMode::WordWithoutLookAlikeDigits
                && ((lowerOf(code) == u'o' && listed(record, list, [](uint16_t c) { return c == '0'; }))
                    || (code == 'l' && listed(record, list, [](uint16_t c) { return c == '1'; })));
            take = !sameLetter && !digitTwin;
        } else if (IsAsciiDigit(code)) {
            if (mode == ListMode::Word)
                take = positions.size() == 1;
            else
                take = !((code == '1' && listed(record, list, [](uint16_t c) { return c == 'l'; }))
                    || (code == '0'
                        && listed(record, list, [](uint16_t c) { return c == '0' || lowerOf(c) == u'o'; })));
        } else if (code == '\'') {
            // Rows count up: an apostrophe far above the previous letter is a fleck, not a mark of the word.
            const LineBox& previous = positions[p > 0 ? p - 1 : 0].box;
            take = p > 0 && record.box.bottom < previous.top + 8 * (previous.height() - 2) / 10;
        } else {
            take = p + 1 == positions.size();
        }
        if (take)
            list.push_back(static_cast<uint8_t>(k));
    }
    return list;
}

int SearchWordCombinations(const WordDictionary& dictionary, std::span<const CandidateRecord> positions, ListMode mode,
    int32_t limit, int64_t referenceCost, std::vector<CombinationResult>& results)
{
    results.clear();
    const size_t n = positions.size();
    if (n == 0 || n > kLongestCombinedWord)
        return 0;
    Search s {dictionary, positions, {}, std::min(kPositionCostLimit * limit, referenceCost * 145 / 100)};
    for (size_t p = 0; p < n; ++p) {
        s.lists.push_back(DrawCandidateList(positions, p, mode));
        if (s.lists.back().empty())
            return 0;
    }
    searchWords(s, results);
    if (dictionary.variant == 1)
        searchEndings(s, results);
    std::stable_sort(results.begin(), results.end(),
        [](const CombinationResult& a, const CombinationResult& b) { return a.cost < b.cost; });
    return static_cast<int>(results.size());
}

void InsertCandidateAt(CandidateRecord& record, uint16_t code, size_t rank)
{
    const auto end = record.codes + record.count;
    const auto listedAt = std::find(record.codes, end, code);
    if (listedAt != end) {
        const auto k = static_cast<size_t>(listedAt - record.codes);
        std::copy(record.codes + k + 1, end, record.codes + k);
        std::copy(record.distances + k + 1, record.distances + record.count, record.distances + k);
        --record.count;
    } else if (record.count == kMostListedCandidates) {
        --record.count;
    }
    rank = std::min<size_t>(rank, record.count);
    std::copy_backward(record.codes + rank, record.codes + record.count, record.codes + record.count + 1);
    std::copy_backward(record.distances + rank, record.distances + record.count, record.distances + record.count + 1);
    record.codes[rank] = code;
    const uint16_t neighbour = rank < record.count ? record.distances[rank + 1]
        : rank > 0                                 ? record.distances[rank - 1]
                                                   : 1;
    record.distances[rank] = neighbour > 0 ? static_cast<uint16_t>(neighbour - 1) : 0;
    ++record.count;
}

void AddLookAlikeCandidates(CandidateRecord& record)
{
    if (record.count == 0)
        return;
    const uint16_t first = record.codes[0];
    const uint16_t alike = first == 'O' || first == 'U' || first == 'o' ? 'c' : first == '6' ? 'o' : 0;
    if (alike == 0 || record.count >= kMostListedCandidates - 1
        || std::find(record.codes, record.codes + record.count, alike) != record.codes + record.count)
        return;
    record.codes[record.count] = alike;
    record.distances[record.count] = static_cast<uint16_t>(record.distances[record.count - 1] + 1);
    ++record.count;
}
