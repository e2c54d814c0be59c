/*
 * Joins characters and lines that the page tree holds too finely split, editing the tree in place.
 * One entry point walks the lines of blocks read across and fuses neighbouring characters: the
 * earlier node takes the union box and the later one is freed. The other compares lines pairwise,
 * across blocks too, moves the characters of one into the other and starts over after a join. Both
 * free nodes of the pool, so line or character pointers taken before a call may be stale after it.
 */
#include "ocr/cjk/chinese/ChinesePageJoins.h"

#include "ocr/cjk/chinese/ChineseSegmentation.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The block mark of a page read across (or not decided).
constexpr uint32_t kAcrossPage = 1002;
// A union whose longer side is under this many tenths of its shorter one is about square.
constexpr int32_t kSquareTenths = 13;
// Lines whose middles lie less than this apart (rows, cut down to a multiple of 4) stand at one
// height; the gaps below which they join, the wider one for lines about the page's middle rows.
constexpr int32_t kSameHeightRows = 20;
constexpr int32_t kNearGap = 150;
constexpr int32_t kNearGapMiddle = 250;
constexpr int32_t kMiddleSumLow = 651;
constexpr int32_t kMiddleSumHigh = 1049;

bool acts(uint32_t mode)
{
    return mode != 0 && mode != 2;
}

std::vector<PageNode*> childrenOf(PageNode* node)
{
    std::vector<PageNode*> children;
    for (PageNode* child = node->firstChild; child != nullptr; child = child->next)
        children.push_back(child);
    return children;
}

void mergeSquarePairs(PageNodePool& pool, PageNode* line)
{
    std::vector<int32_t> gaps;
    for (const PageNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next)
        gaps.push_back(c->next->box.left - c->box.right - 1);
    if (gaps.empty())
        return;
    const std::vector<uint16_t> flags(gaps.size(), 0);
    const float typical = EstimateChineseTypicalSizes(gaps, flags, SizeKind::Gaps).primary;
    // Wide typical gaps mean loosely set text, which is left alone: at a line height of 40 a
    // typical gap of 20 stops here, while 19 goes on.
    if (2 * typical >= static_cast<float>(line->box.height()))
        return;
    for (PageNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
        PageNode* next = c->next;
        const PageBox both = UnionBox(c->box, next->box);
        const int32_t longer = std::max(both.width(), both.height());
        const int32_t shorter = std::min(both.width(), both.height());
        if (static_cast<float>(next->box.left - c->box.right - 1) > typical || 10 * longer >= kSquareTenths * shorter)
            continue;
        // The loop steps on from c, so a fresh union is not tried against a third character. A
        // union 38 wide and 40 high passes the test above, since 400 is below 520.
        c->box = both;
        FreePageCharNode(pool, next);
    }
}

bool aligned(const PageNode* a, const PageNode* b)
{
    const int32_t sumA = a->box.top + a->box.bottom;
    const int32_t sumB = b->box.top + b->box.bottom;
    // Halved sums stand for the middles: sums 39 apart give 19, cut down to 16, and pass, while 40
    // apart give 20 and fail.
    if (((std::abs(sumA - sumB) / 2) & ~3) >= kSameHeightRows)
        return false;
    const int32_t heightA = a->box.height();
    const int32_t heightB = b->box.height();
    if (2 * std::abs(heightA - heightB) >= std::max(heightA, heightB))
        return false;
    // One of the two differences is the real distance, whichever line is on the left; lines that
    // overlap sideways give a negative gap and pass.
    const int32_t gap = std::max(b->box.left - a->box.right, a->box.left - b->box.right) - 1;
    // Only the sum of a picks the limit, so swapping the two lines can change the answer.
    return gap < (sumA >= kMiddleSumLow && sumA <= kMiddleSumHigh ? kNearGapMiddle : kNearGap);
}

std::vector<PageNode*> acrossLines(PageNodePool& pool)
{
    std::vector<PageNode*> lines;
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        if (block->measure == kAcrossPage)
            for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
                lines.push_back(line);
    return lines;
}

} // namespace

PageNode* MergeSquarePairsInLines(PageNodePool& pool, uint32_t mode)
{
    if (acts(mode & 0xFF))
        for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
            if (block->measure == kAcrossPage)
                for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
                    mergeSquarePairs(pool, line);
    return pool.firstTop;
}

int JoinAlignedLines(PageNodePool& pool, uint32_t mode)
{
    if ((mode & ~2u) == 0)
        return 0;
    int joined = 0;
    for (bool again = true; again;) {
        again = false;
        // A join frees a line and changes its partner, so the list is gathered anew after it. Each
        // join removes one line, which ends the repetition.
        const std::vector<PageNode*> lines = acrossLines(pool);
        for (size_t i = 0; i < lines.size() && !again; ++i)
            for (size_t j = 0; j < lines.size() && !again; ++j) {
                PageNode* line = lines[i];
                PageNode* other = lines[j];
                if (i == j || !aligned(line, other))
                    continue;
                // Moving a character relinks it, so the walk runs over a copy of the child list.
                for (PageNode* character : childrenOf(other))
                    MovePageNodeToFront(other, character, line);
                // Moving to the front reverses the characters and puts them before the line's own,
                // hence the sort.
                SortPageChildren(line, 1);
                PageNode* block = other->parent;
                FreePageLineNode(pool, other);
                if (block != nullptr && block->firstChild == nullptr)
                    FreePageBlockNode(pool, block);
                joined = 1;
                again = true;
            }
    }
    return joined;
}
