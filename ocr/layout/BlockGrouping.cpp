/*
 * Turns the lines hanging under the first top-level node into text blocks. GetGroup derives one
 * typical size from the line tags, SeedAndGrowBlocks empties that source node by starting a block
 * from its first line and pulling in neighbours until none qualifies, and GroupLinesIntoBlocks
 * then works on the result. Each grown block is measured through coverage profiles: tag and
 * candCodes[0] from the stacking of its lines, candCodes[1] from the gaps inside them.
 */
#include "ocr/layout/BlockGrouping.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/CoverageProfile.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

void SetNodeDirection(PageNode* node, uint16_t direction)
{
    node->setDirection(direction);
}

void SetNodeTag(PageNode* node, uint16_t tag)
{
    node->setTag(tag);
}

// Averages the tags in two passes to shed outliers. Tags 20, 22, 24 and 150 average 54, which sets
// the limit to 81; the second pass leaves out 150 and answers 22. Without a tag of at most 200 the
// result is 0.
int32_t TypicalTag(const PageNode* first)
{
    int32_t sum = 0, n = 0;
    for (const PageNode* node = first; node != nullptr; node = node->next)
        if (node->tag() <= 200) {
            sum += node->tag();
            ++n;
        }
    const int32_t mean = n > 0 ? sum / n : 0;
    const int32_t limit = (3 * mean) >> 1;
    sum = n = 0;
    for (const PageNode* node = first; node != nullptr; node = node->next)
        if (node->tag() <= limit) {
            sum += node->tag();
            ++n;
        }
    return n > 0 ? sum / n : 0;
}

// Answers 0 on success or when there is no top-level node, -2 without a pool or when it runs out
// of nodes, and -3 when there are no lines or their typical tag is 0.
int GetGroup(PageNodePool* pool, int direction, uint16_t language, const BitmapPTR& image)
{
    if (pool == nullptr)
        return -2;
    if (pool->firstTop == nullptr)
        return 0;
    if (pool->firstTop->firstChild == nullptr)
        return -3;
    const int32_t h = TypicalTag(pool->firstTop->firstChild);
    if (h == 0)
        return -3;
    if (SeedAndGrowBlocks(*pool, h, h) == -2)
        return -2;
    GroupLinesIntoBlocks(*pool, direction, language, h, h, image);
    return 0;
}

int SeedAndGrowBlocks(PageNodePool& pool, int32_t verticalReach, int32_t horizontalReach)
{
    PageNode* source = pool.firstTop;
    // One node stays free for the next block, so a block can always be taken.
    while (source->firstChild != nullptr && pool.inUse < pool.capacity) {
        PageNode* seed = source->firstChild;
        PageNode* block = InsertPageBlockNode(pool, source, source->next, seed->box, seed->code);
        if (block == nullptr) {
            for (PageNode* extra = source->next; extra != nullptr;) {
                PageNode* const next = extra->next;
                FreePageBlockNode(pool, extra);
                extra = next;
            }
            return -2;
        }
        MoveNodeBetween(seed, block, nullptr, nullptr);
        block->box = seed->box;
        block->code = seed->code;
        block->flags = 0;
        block->setDirection(seed->direction());
        block->status = 0;
        block->candCount = 0;
        block->measure = 0;
        block->candCodes[0] = block->candCodes[1] = kNotMeasured;
        PageNode* last = seed;
        // Pulled lines are appended behind last, so this loop reaches them too and each becomes a
        // probe; the block grows through chains of neighbours.
        for (PageNode* probe = block->firstChild; probe != nullptr; probe = probe->next)
            PullNearbyLinesIntoBlock(source, block, &last, probe, 14 * verticalReach, 14 * horizontalReach);
        // Left until the block is complete, because measuring re-sorts the children the loop above
        // walks.
        UpdateBlockStatistics(block, block->direction(), 0, 0, true);
    }
    // The lines left when the pool filled up are kept, and the caller learns of it.
    if (source->firstChild != nullptr)
        return -2;
    FreePageBlockNode(pool, source);
    return 0;
}

namespace {

struct PullLimits {
    int32_t stacked; // tenths of a pixel
    int32_t sideBySide;
};

// Picks the gap limits from the ratio of reach to seed height. With a typical tag of 20 the reach
// is 280: a seed 20 high allows 30 pixels stacked and 10 side by side, one 40 high allows 36 and
// 28.
PullLimits pullLimits(int32_t reach, int32_t seedHeight)
{
    if (reach < 5 * seedHeight)
        return {5 * seedHeight, 3 * seedHeight};
    if (reach < 10 * seedHeight)
        return {9 * seedHeight, 7 * seedHeight};
    return {15 * seedHeight, 5 * seedHeight};
}

bool qualifies(const PageNode* x, const PageNode* probe, PullLimits limits)
{
    const PageBox& a = x->box;
    const PageBox& l = probe->box;
    const int32_t hMax = std::max(a.height(), l.height()), hMin = std::min(a.height(), l.height());
    // Heights 20 and 30 still match, 20 and 31 do not.
    if (10 * hMax > 15 * hMin || 10 * hMin < 5 * hMax)
        return false;
    // A pair that passes this test is judged by its stacked gap alone and not tried side by side.
    if (BoxesOverlapX(l, a) && BoxOverlapClassY(a, l, 5) != 0)
        return 10 * BoxDistance(a, l, 1) <= limits.stacked;
    // With a taller height of 30 the overlap must be at least 21.
    return BoxesOverlapY(l, a) && BoxOverlapClassX(a, l, 5) != 0 && 10 * BoxOverlapLength(a, l, 1) >= 7 * hMax
        && 10 * BoxDistance(a, l, 0) <= limits.sideBySide;
}

} // namespace

int PullNearbyLinesIntoBlock(PageNode* source, PageNode* block, PageNode** last, const PageNode* probe,
    int32_t verticalReach, int32_t horizontalReach)
{
    const int32_t reach = probe->direction() != 0 ? verticalReach : horizontalReach;
    // The first child is the seed while the block grows, so all its probes share one seed height.
    const PullLimits limits = pullLimits(reach, block->firstChild->box.height());
    int moved = 0;
    for (PageNode* x = source->firstChild; x != nullptr;) {
        PageNode* const next = x->next;
        if (x != probe && x->direction() == probe->direction() && qualifies(x, probe, limits)) {
            MoveNodeBetween(x, block, *last, (*last)->next);
            block->box = BoxUnion(block->box, x->box);
            *last = x;
            moved = 1;
        }
        x = next;
    }
    return moved;
}

void UpdateBlockStatistics(PageNode* block, uint16_t direction, int32_t status, uint16_t candCount, bool measure)
{
    block->setDirection(direction);
    block->status = status;
    block->candCount = candCount;
    if (measure) {
        SortChildrenByLeft(block);
        MeasureBlockLinePitch(block);
        MeasureBlockCharGap(block);
        return;
    }
    // Without measuring, the earlier figures are cleared so that they cannot pass for current
    // ones.
    block->candCodes[0] = block->candCodes[1] = kNotMeasured;
    block->measure = 0;
    block->setTag(0);
}

namespace {

uint16_t clampedU16(int32_t value)
{
    // A plain cast would wrap 70000 to 4464; this gives 65535, and negatives give 0.
    return static_cast<uint16_t>(std::clamp(value, 0, 65535));
}

} // namespace

int MeasureBlockLinePitch(PageNode* block)
{
    const int32_t lines = CountChildren(block);
    if (lines == 0)
        return 0;
    if (lines == 1) {
        block->candCodes[0] = 0;
        block->setTag(clampedU16(block->box.height()));
        return 1;
    }
    int32_t* profile = nullptr;
    int32_t count = 0;
    // On failure nothing has been written yet, so the old tag and gap stay.
    if (AllocProfile(block, 0, &profile, &count) != 0)
        return 0;
    AddChildCoverageProfile(block, block->box, 0, profile, count);
    ProfileRuns runs;
    AnalyseProfileRuns(profile, count, 0, false, &runs);
    std::free(profile);
    int32_t tag = runs.meanRun;
    // The lines overlap so far that the profile is one run over the full height, which says
    // nothing of a single line; their character sizes are tried instead.
    if (runs.meanGap == 0 && runs.meanRun == block->box.height()) {
        int32_t sum = 0, least = INT32_MAX;
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next) {
            const int32_t size = MeasureLineCharSize(line);
            sum += size;
            least = std::min(least, size);
        }
        const int32_t mean = sum / lines;
        // Four lines of size 20 in a block 60 high pass, as 160 <= 180, and the tag becomes 20; at
        // height 50 it stays 50, as 160 exceeds 150.
        if (2 * least > mean && 2 * lines * mean <= 3 * (block->box.height() - 1) + 3)
            tag = mean;
    }
    block->candCodes[0] = clampedU16(runs.meanGap);
    block->setTag(clampedU16(tag));
    return 1;
}

int MeasureBlockCharGap(PageNode* block)
{
    if (block->firstChild == nullptr)
        return 0;
    int64_t sum = 0;
    int32_t lines = 0;
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        int32_t* profile = nullptr;
        int32_t count = 0;
        if (AllocProfile(line, 1, &profile, &count) != 0)
            return 0;
        AddChildCoverageProfile(line, line->box, 1, profile, count);
        ProfileRuns runs;
        AnalyseProfileRuns(profile, count, 0, false, &runs);
        std::free(profile);
        sum += runs.meanGap;
        ++lines;
    }
    // Line gaps of 3, 4 and 6 average to 4. The check for a first child ensures that lines is at
    // least 1 here.
    block->candCodes[1] = clampedU16(static_cast<int32_t>(sum / lines));
    return 1;
}
