#include "ocr/cjk/korean/KoreanPhrasePass.h"

#include "ocr/cjk/common/CjkNodeOps.h"
#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kMostRunReadings = 10;
constexpr uint16_t kReadingCandidates = 2;
constexpr int32_t kLengthBonus = 30;
// A long phrase's bonus (30 a character times its length) outweighs any one character's distance:
// 생물에게 took 물 at 977 over 들 at 495 in 학생들에게. A phrase takes a candidate only this near
// its character's first one.
constexpr uint16_t kMostPhraseGap = 200;

uint16_t firstCodeOf(const PageNode* node)
{
    return node->candCount > 0 ? node->candCodes[0] : 0;
}

bool insidePhraseScripts(const CjkPhraseData& data, const PageNode* node)
{
    return !IsOutsideCjkPhraseScripts(
        static_cast<char16_t>(data.codeTable().toUnicode(firstCodeOf(node), OcrKorean, 0)));
}

// The run's reading enters the result list before the first cut of a higher score; false when it
// would come after the last kept one.
bool insertResult(CjkPhraseSearch& search, const CjkPhraseResult& result)
{
    const auto place = std::find_if(search.results.begin(), search.results.end(),
        [&](const CjkPhraseResult& held) { return held.score > result.score; });
    if (place == search.results.end() && search.results.size() >= kMostPhraseResults)
        return false;
    search.results.insert(place, result);
    if (search.results.size() > kMostPhraseResults)
        search.results.pop_back();
    return true;
}

// Searches the run and lets its best reading win.
bool readRun(CjkPhraseData& data, std::vector<PageNode*> run)
{
    CjkPhraseSearch search;
    if (!SetUpCjkPhraseSearch(search, std::move(run)))
        return false;
    search.mostPhraseGap = kMostPhraseGap;
    SearchCjkPhrases(search, data, OcrKorean, 0);
    AddGrammarPhraseReadings(search, OcrKorean);
    ApplyCjkPhraseResult(search);
    return true;
}

} // namespace

void AddPhraseReadings(CjkPhraseSearch& search, const std::function<bool(std::u16string_view)>& accepts)
{
    const int n = search.n;
    if (n < 1 || n > kMostKoreanPhraseRun)
        return;
    if (!search.results.empty() && !search.results.front().parts.empty()
        && search.lengthOf(search.results.front().parts.front().span) == n)
        return;
    std::vector<uint16_t> limit(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
        const CjkPhraseSpan& single = search.span(t, 1);
        const size_t count = single.entries.size();
        if (count == 0)
            return;
        // A second candidate far behind the first takes no part, as in the phrases themselves:
        // 名 at 1327 gave way to 은 at 1907 for the reading 은입니다.
        limit[static_cast<size_t>(t)] = count >= 2 && WithinPhraseGap(search, single, 1) ? kReadingCandidates : 1;
    }
    CjkPhraseSpan& whole = search.span(0, n);
    std::vector<uint16_t> choice(static_cast<size_t>(n), 0);
    std::u16string word(static_cast<size_t>(n), u'\0');
    for (;;) {
        int64_t sum = 0;
        uint64_t key = 0;
        for (int t = 0; t < n; ++t) {
            const CjkPhraseEntry& entry = search.span(t, 1).entries[choice[static_cast<size_t>(t)]];
            word[static_cast<size_t>(t)] = static_cast<char16_t>(entry.value);
            sum += entry.score;
            key = key * 10 + choice[static_cast<size_t>(t)];
        }
        const bool known = std::any_of(
            whole.entries.begin(), whole.entries.end(), [key](const CjkPhraseEntry& e) { return e.value == key; });
        if (!known && whole.entries.size() < kMostRunReadings && accepts(word)) {
            const auto score = static_cast<int32_t>(std::max<int64_t>(0, sum / n - int64_t {kLengthBonus} * n * n));
            const CjkPhraseResult result {.score = score * n,
                .parts = {CjkPhrasePart {.span = search.indexOf(0, n), .entry = whole.entries.size()}}};
            if (insertResult(search, result)) {
                whole.entries.push_back(CjkPhraseEntry {.value = key, .score = score});
                whole.best = std::min(whole.best, score);
                if (whole.entries.size() >= kMostRunReadings)
                    return;
            }
        }
        // The odometer: the last character's choice turns fastest.
        int t = n - 1;
        while (t >= 0 && ++choice[static_cast<size_t>(t)] >= limit[static_cast<size_t>(t)])
            choice[static_cast<size_t>(t--)] = 0;
        if (t < 0)
            return;
    }
}

void AddGrammarPhraseReadings(CjkPhraseSearch& search, uint16_t type)
{
    if (type != OcrKorean)
        return;
    AddPhraseReadings(search, [type](std::u16string_view word) {
        std::u16string part;
        return SplitByGrammarWord(type, word, part) == 0 || SplitByRootWordEnding(type, word, part) == 0;
    });
}

int RunKoreanPhrasePass(CjkPhraseData& data, PageNode* line, uint32_t direction, uint32_t rotation)
{
    if (line == nullptr)
        return 0;
    SortLineForPhrasePass(line, static_cast<int>(direction), static_cast<int>(rotation));
    int result = 1;
    if (!data.load(OcrKorean)) {
        result = 0;
    } else {
        std::vector<PageNode*> nodes;
        for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
            nodes.push_back(c);
        for (size_t i = 0; i < nodes.size() && result == 1;) {
            while (i < nodes.size() && !insidePhraseScripts(data, nodes[i]))
                ++i;
            size_t end = i;
            while (end < nodes.size() && insidePhraseScripts(data, nodes[end]))
                ++end;
            const size_t length = end - i;
            if (length >= 2 && length <= static_cast<size_t>(kMostKoreanPhraseRun)
                && !readRun(data,
                    std::vector<PageNode*>(
                        nodes.begin() + static_cast<ptrdiff_t>(i), nodes.begin() + static_cast<ptrdiff_t>(end)))) {
                data.release();
                result = 0;
            }
            i = end;
        }
    }
    // Whatever stopped the pass, the line leaves it in reading order again.
    SortCjkChildrenByRight(line, true);
    return result;
}
