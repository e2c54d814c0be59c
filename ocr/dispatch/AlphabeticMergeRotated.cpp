#include "ocr/dispatch/AlphabeticMerge.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/AlphabeticMergeSteps.h"
#include "ocr/dispatch/TextHelpers.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kCjkTrusted = 1500;
constexpr uint16_t kAlphaSure = 45;
constexpr uint16_t kAlphaGood = 60;
constexpr uint16_t kAlphaTrusted = 66;
// Letters that look like O or I, and so do not make a run of three letters sure.
constexpr std::u16string_view kRoundOrUpright = u"OoQDIl1|0";

bool isAlnum(uint16_t code)
{
    return IsAsciiLetter(code) != 0 || IsAsciiDigit(code);
}

// Step 2: three or four letters and digits all read confidently, or five and more with at most one
// doubtful, show a CJK reading that saw the Latin text well.
bool cjkReadTheLatin(const std::vector<PageNode*>& cjk)
{
    int latin = 0;
    int confident = 0;
    for (const PageNode* c : cjk) {
        if (!isAlnum(firstCode(c)))
            continue;
        ++latin;
        confident += c->candDist[0] < kCjkTrusted ? 1 : 0;
    }
    return ((latin == 3 || latin == 4) && confident == latin) || (latin >= 5 && latin - confident <= 1);
}

bool isNarrowStroke(const PageNode* a)
{
    const uint16_t code = firstCode(a);
    const int32_t width = a->box.right - a->box.left + 1;
    const int32_t height = a->box.top - a->box.bottom + 1;
    return (code == '1' || code == 'I' || code == 'i' || code == 'l') && 10 * height < 15 * width;
}

// Step 3: the longest run of confident Latin characters of the alphabetic reading.
size_t longestLatinRun(const std::vector<PageNode*>& alphabetic)
{
    size_t longest = 0;
    size_t run = 0;
    for (const PageNode* a : alphabetic) {
        if (a->candCount == 0)
            continue;
        const uint16_t distance = a->candDist[0];
        if (distance >= 1 && distance < kAlphaGood && !isNarrowStroke(a)) {
            longest = std::max(longest, ++run);
        } else if (firstCode(a) != ' ') {
            run = 0;
        }
    }
    return longest;
}

// Step 4: an alphabetic character is taken when it reads well and lies over no confident CJK
// character.
void markOverLatinOrDoubtfulCjk(std::vector<MergeEntry>& entries, const std::vector<PageNode*>& cjk)
{
    for (MergeEntry& entry : entries) {
        const uint16_t code = firstCode(entry.node);
        if (entry.node->candCount == 0 || code == ' ' || entry.node->candDist[0] >= kAlphaTrusted)
            continue;
        const bool overConfidentCjk = std::any_of(cjk.begin(), cjk.end(), [&](const PageNode* c) {
            return boxesIntersect(entry.node->box, c->box) && firstCode(c) >= 256 && c->candDist[0] < kCjkTrusted;
        });
        if (!overConfidentCjk)
            entry.take = isAlnum(code) ? 1 : 2;
    }
}

// Brackets around more than three taken characters take their whole contents.
void takeBracketContents(std::vector<MergeEntry>& entries)
{
    for (size_t open = 0; open < entries.size(); ++open) {
        if (firstCode(entries[open].node) != '(')
            continue;
        size_t close = open + 1;
        while (close < entries.size() && firstCode(entries[close].node) != ')')
            ++close;
        if (close == entries.size())
            return;
        const auto taken = std::count_if(entries.begin() + static_cast<long>(open) + 1,
            entries.begin() + static_cast<long>(close), [](const MergeEntry& e) { return e.take != 0; });
        if (taken > 3)
            for (size_t i = open; i <= close; ++i)
                entries[i].take = std::max(entries[i].take, 2);
        open = close;
    }
}

// A space between two runs of at least three taken characters is taken.
void takeSpacesBetweenLongRuns(std::vector<MergeEntry>& entries)
{
    const auto runLength = [&](size_t from, int step) {
        size_t length = 0;
        for (auto i = static_cast<long>(from); i >= 0 && i < static_cast<long>(entries.size()); i += step) {
            if (entries[static_cast<size_t>(i)].take == 0)
                break;
            ++length;
        }
        return length;
    };
    for (size_t i = 1; i + 1 < entries.size(); ++i)
        if (entries[i].take == 0 && firstCode(entries[i].node) == ' ' && runLength(i - 1, -1) >= 3
            && runLength(i + 1, 1) >= 3)
            entries[i].take = 2;
}

// A run of three taken characters makes a span only when all are letters read with certainty and
// at most one of them looks like O or I.
bool threeSureLetters(const std::vector<MergeEntry>& entries, size_t first)
{
    int lookAlikes = 0;
    for (size_t i = first; i < first + 3; ++i) {
        const uint16_t code = firstCode(entries[i].node);
        if (IsAsciiLetter(code) == 0 || entries[i].node->candDist[0] >= kAlphaSure)
            return false;
        lookAlikes += kRoundOrUpright.find(static_cast<char16_t>(code)) != std::u16string_view::npos ? 1 : 0;
    }
    return lookAlikes <= 1;
}

} // namespace

void MergeAlphabeticRunsIntoCjkLineRotated(
    PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams&)
{
    PageNode* cjkLine = cjkBlock != nullptr ? cjkBlock->firstChild : nullptr;
    PageNode* alphabeticLine = alphabeticBlock != nullptr ? alphabeticBlock->firstChild : nullptr;
    if (cjkLine == nullptr || alphabeticLine == nullptr || cjkLine->firstChild == nullptr
        || alphabeticLine->firstChild == nullptr)
        return;
    const std::vector<PageNode*> cjk = childrenOf(cjkLine);
    const std::vector<PageNode*> alphabetic = childrenOf(alphabeticLine);
    if (cjkReadTheLatin(cjk) || longestLatinRun(alphabetic) <= 2)
        return;

    std::vector<MergeEntry> entries = matchAlphabeticToCjk(alphabetic, cjk, true);
    markOverLatinOrDoubtfulCjk(entries, cjk);
    takeBracketContents(entries);
    takeSpacesBetweenLongRuns(entries);

    bool poolFull = false;
    forEachTakenRun(entries, [&](size_t first, size_t last) {
        const size_t length = last - first + 1;
        if (poolFull || length < 3 || (length == 3 && !threeSureLetters(entries, first)))
            return;
        const std::vector<PageNode*> current = childrenOf(cjkLine);
        std::vector<PageNode*> replaced;
        for (PageNode* c : current) {
            for (size_t i = first; i <= last; ++i) {
                if (firstCode(entries[i].node) != ' ' && boxesIntersect(entries[i].node->box, c->box)) {
                    replaced.push_back(c);
                    break;
                }
            }
        }
        std::vector<const PageNode*> taken;
        for (size_t i = first; i <= last; ++i) {
            const bool coveredByKept = std::any_of(current.begin(), current.end(), [&](const PageNode* c) {
                return std::find(replaced.begin(), replaced.end(), c) == replaced.end()
                    && boxesIntersect(entries[i].node->box, c->box);
            });
            if (!coveredByKept)
                taken.push_back(entries[i].node);
        }
        poolFull = !replaceCharacters(pool, cjkLine, replaced, taken, kTakenOverFlags);
    });
    SortPageChildren(cjkLine, 1);
}
