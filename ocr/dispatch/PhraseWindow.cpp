// The window of the phrase model: the characters around a pointed position or under a marked range.

#include "ocr/core/CodePages.h"
#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/dispatch/PhraseModel.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Stands for the distance to a left neighbour that does not exist, large enough that the character
// on the right is chosen.
constexpr int32_t kNoNeighbour = 9999;
constexpr uint16_t kSpace = 32;

// Thai marks recognised apart from their base share its box: they become further codes of it,
// as many as a character holds.
void mergeThaiClusters(PageNodePool& pool, PageNode* line)
{
    PageNode* previous = line->firstChild;
    PageNode* c = previous != nullptr ? previous->next : nullptr;
    while (c != nullptr) {
        // The next node is taken before c may be freed.
        PageNode* next = c->next;
        if (c->box == previous->box) {
            // Only the mark's first code is kept, and resultCount grows with it because
            // endOfThaiWord counts codes by it. Marks beyond the limit are still removed from the
            // line. previous stays put, so several marks in one box all join the same base.
            if (previous->candCount < kPhraseCandidates) {
                previous->candCodes[previous->candCount] = c->candCodes[0];
                previous->candCount = static_cast<uint16_t>(previous->candCount + 1);
                previous->resultCount = static_cast<uint16_t>(previous->resultCount + 1);
            }
            FreePageCharNode(pool, c);
        } else {
            previous = c;
        }
        c = next;
    }
}

// Answers 0 for a character without candidates.
uint16_t firstCode(const PageNode* c)
{
    return c->candCount > 0 ? c->candCodes[0] : 0;
}

// Finds the first character of which the range covers more than half, measured on the narrower of
// the two. For a box from 10 to 19, a range from 14 to 40 overlaps by 6 and takes it; one from 15
// overlaps by 5, exactly half, and does not.
std::optional<int32_t> startInRange(const std::vector<PageNode*>& chars, int32_t p, int32_t rangeEnd)
{
    for (size_t i = 0; i < chars.size(); ++i) {
        const PageBox& box = chars[i]->box;
        // The characters run from left to right, so none after this one can reach the range.
        if (box.left > rangeEnd)
            return std::nullopt;
        const int32_t overlap = std::min<int32_t>(box.right, rangeEnd) + 1 - std::max<int32_t>(box.left, p);
        const int32_t span = std::min<int32_t>(box.right - box.left, rangeEnd - p);
        if (2 * overlap > span + 1)
            return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

// Finds the character at p. A point between or after characters is accepted only when rangeEnd is
// -2, and then within the line height h of the nearest one.
std::optional<int32_t> startAtPoint(const std::vector<PageNode*>& chars, int32_t p, int32_t rangeEnd, int32_t h)
{
    for (size_t i = 0; i < chars.size(); ++i) {
        const PageBox& box = chars[i]->box;
        if (p < box.left) {
            if (rangeEnd != -2)
                return std::nullopt;
            // Earlier boxes all ended before p, so p lies in the gap between the previous
            // character and this one. With the previous ending at 45, this one starting at 58 and
            // p at 50, the distances 5 and 8 choose the previous; a tie goes to this one.
            const int32_t before = i > 0 ? std::abs(p - chars[i - 1]->box.right) : kNoNeighbour;
            const int32_t here = std::abs(p - box.left);
            if (std::min(before, here) > h)
                return std::nullopt;
            return static_cast<int32_t>(before < here ? i - 1 : i);
        }
        if (p <= box.right)
            return static_cast<int32_t>(i);
        // No later character will catch a point beyond the line's last one, so it is accepted here
        // up to h past the edge.
        if (i + 1 == chars.size() && rangeEnd == -2 && p < box.right + 1 + h)
            return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

// Codes 1-3: up to twelve characters, ended early by a gap that stands out.
int32_t endByGaps(const std::vector<PageNode*>& chars, int32_t start, int32_t h)
{
    int32_t end = std::min<int32_t>(start + 11, static_cast<int32_t>(chars.size()) - 1);
    // The test below needs the gaps after the first two characters, so shorter windows are kept as
    // they are.
    if (end - start < 2)
        return end;
    const auto gapAfter = [&](int32_t i) {
        return chars[static_cast<size_t>(i) + 1]->box.left - chars[static_cast<size_t>(i)]->box.right;
    };
    const int32_t g0 = gapAfter(start), g1 = gapAfter(start + 1);
    // Three quarters of the line height, rounded up: 23 for a height of 30.
    const int32_t wide = (3 * h + 3) / 4;
    // A wide first gap leaves the pointed character alone, unless the next gap is at least three
    // times as wide. With wide at 23, gaps 25 and 30 end the window at once, while 25 and 80 end
    // it after the second character.
    if (g0 >= wide && !(3 * g0 <= g1))
        return start;
    for (int32_t i = start; i < end; ++i) {
        const int32_t g = gapAfter(i);
        if (g >= wide && 3 * g > g0 && i > start)
            return i;
    }
    return end;
}

// Thai: the clusters up to a space, at most twenty codes.
int32_t endOfThaiWord(const std::vector<PageNode*>& chars, int32_t start)
{
    int32_t sum = 0;
    int32_t end = start;
    for (size_t i = static_cast<size_t>(start); i < chars.size(); ++i) {
        // Counts codes rather than clusters, so the marks merged into a base use up the limit too.
        // The first cluster is kept even if it is a space or too long by itself.
        sum += chars[i]->resultCount;
        if (firstCode(chars[i]) == kSpace || sum > 20)
            break;
        end = static_cast<int32_t>(i);
    }
    return end;
}

// Korean: the run of Hangul around the point between spaces, at most twelve characters.
PhraseWindowChoice koreanWindow(const std::vector<PageNode*>& chars, uint16_t language, int32_t start)
{
    const auto count = static_cast<int32_t>(chars.size());
    const auto isSpace = [&](int32_t i) { return firstCode(chars[static_cast<size_t>(i)]) == kSpace; };
    const auto inside = [&](int32_t i) {
        // The script test takes UTF-16, so the code is first converted from the language's code
        // page.
        return IsOutsidePhraseScripts(CodePageToUnicode(firstCode(chars[static_cast<size_t>(i)]), language, 0)) == 0;
    };
    int32_t forwardLimit = count - 1;
    bool bounded = false;
    // The nearest spaces limit the run on both sides, and finding either one marks the window as
    // bounded.
    for (int32_t i = start; i < count; ++i) {
        if (isSpace(i)) {
            forwardLimit = i - 1;
            bounded = true;
            break;
        }
    }
    int32_t backwardLimit = 0;
    for (int32_t i = start - 1; i >= 0; --i) {
        if (isSpace(i)) {
            backwardLimit = i + 1;
            bounded = true;
            break;
        }
    }
    int32_t end = start;
    while (end + 1 <= forwardLimit && inside(end + 1))
        ++end;
    // Ends one before the run's first character, so end - stop is the run's length.
    int32_t stop = start - 1;
    while (stop >= backwardLimit && inside(stop))
        --stop;
    // A run of up to twelve is taken from its beginning, a longer one from the pointed character.
    // For a run from 3 to 18 pointed at 8, the length 16 gives the window 8 to 18.
    const int32_t first = end - stop < 13 ? stop + 1 : start;
    if (end - first >= 12)
        end = first + 11;
    return PhraseWindowChoice {first, std::max(end, first), bounded};
}

} // namespace

std::optional<PhraseWindowChoice> ChoosePhraseWindow(
    PageNodePool& pool, PageNode* line, uint16_t language, int32_t p, int32_t rangeEnd, std::vector<PageNode*>& chars)
{
    // Merging frees nodes, so it must come before the pointers are collected in chars.
    if (language == OcrThai)
        mergeThaiClusters(pool, line);
    chars.clear();
    for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
        chars.push_back(c);
    if (chars.empty())
        return std::nullopt;
    const int32_t h = line->box.top - line->box.bottom;
    // A range end at or after p means a marked range; anything else is a pointed position.
    if (rangeEnd >= p) {
        const std::optional<int32_t> start = startInRange(chars, p, rangeEnd);
        if (!start)
            return std::nullopt;
        auto m = static_cast<int32_t>(chars.size());
        for (size_t i = static_cast<size_t>(*start) + 1; i < chars.size(); ++i) {
            const PageBox& box = chars[i]->box;
            const int32_t overlap = std::min<int32_t>(box.right, rangeEnd) + 1 - std::max<int32_t>(box.left, p);
            const int32_t span = std::min<int32_t>(box.right - box.left, rangeEnd - p);
            // Exactly half is enough for the characters after the first, unlike in startInRange.
            // For a box from 30 to 39, a range ending at 34 overlaps by 5 and keeps it; one ending
            // at 33 stops before it.
            if (!(2 * overlap > span)) {
                m = static_cast<int32_t>(i);
                break;
            }
        }
        // At most twelve characters for codes 0 to 4 and twenty for the later ones.
        const int32_t limit = *start + 12 + (language > 4 ? 8 : 0);
        return PhraseWindowChoice {*start, std::max(std::min(m, limit) - 1, *start), true};
    }
    const std::optional<int32_t> start = startAtPoint(chars, p, rangeEnd, h);
    if (!start)
        return std::nullopt;
    if (language >= OcrChineseBig5 && language <= OcrJapanese)
        return PhraseWindowChoice {*start, endByGaps(chars, *start, h), false};
    if (language == OcrThai)
        return PhraseWindowChoice {*start, endOfThaiWord(chars, *start), false};
    // Every language not handled above ends here, not only Korean.
    return koreanWindow(chars, language, *start);
}
