/*
 * Settles a block's text direction from its shape and gaps, and folds one-line blocks into blocks
 * that cover them. The two reorientation passes walk the top-level list once and turn a block
 * through SwitchBlockDirection; the first judges line shapes, the second compares character gaps
 * taken from coverage profiles. The merge pass tests a pair with mayCross and joins it with
 * mergeInto, either for one given pair or across the whole list.
 */
#include "ocr/layout/BlockReorientation.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/CoverageProfile.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/TreeRoutines.h"

#include <cstdlib>

namespace {

bool hasShortLinesThatTurn(const PageNode* block)
{
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
        if (CountChildren(line) >= 3)
            return false;
    for (const PageNode* line = block->firstChild; line != nullptr && line->next != nullptr; line = line->next) {
        const PageBox& box = line->box;
        if (box.right - box.left >= 2 * (box.top - box.bottom) + 2 || !BoxesOverlapX(box, line->next->box))
            return true;
    }
    return false;
}

} // namespace

int ReorientShortLineBlocks(PageNodePool& pool, const BitmapPTR& image)
{
    int changed = 0;
    for (PageNode* block = pool.firstTop; block != nullptr;) {
        PageNode* const next = block->next;
        if (block->firstChild == nullptr) {
            FreePageBlockNode(pool, block);
        } else {
            const PageBox& box = block->box;
            const bool turn = block->firstChild->next == nullptr
                ? box.top - box.bottom >= 2 * (box.right - box.left) + 2
                : hasShortLinesThatTurn(block);
            if (turn) {
                SwitchBlockDirection(block, image);
                changed = 1;
            }
        }
        block = next;
    }
    return changed;
}

namespace {

// The widest gap of the block's character coverage along the axis; -1 without memory.
int32_t widestCharGap(const PageNode* block, int axis)
{
    int32_t* profile = nullptr;
    int32_t count = 0;
    if (AllocProfile(block, axis, &profile, &count) != 0)
        return -1;
    AddGrandchildCoverageProfile(block, axis, profile, count);
    ProfileRuns runs;
    AnalyseProfileRuns(profile, count, 0, false, &runs);
    std::free(profile);
    return runs.widestGap;
}

} // namespace

int ReorientByGapProfile(PageNodePool& pool, int32_t meanCharSize, const BitmapPTR& image)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        if (CountChildren(block) < 2)
            continue;
        const int32_t tag = block->tag();
        // With tag 20 the block must be at least 31 high and at most 200 wide to be considered.
        if (15 * tag >= 10 * block->box.height() || tag > meanCharSize || block->box.width() - 1 >= 10 * tag
            || BlockLineGap(block) != kNotMeasured)
            continue;
        // Profile axis 1 runs over the columns and 0 over the rows, the reverse of the axis
        // numbers that BoxOverlapLength takes.
        const int32_t columnGap = widestCharGap(block, 1);
        const int32_t rowGap = widestCharGap(block, 0);
        if (columnGap < 0 || rowGap < 0)
            return -2;
        // Equal gaps leave the direction as it is.
        if (rowGap < columnGap)
            SwitchBlockDirection(block, image);
    }
    return 0;
}

namespace {

int32_t area(const PageNode* block)
{
    return block->box.width() * block->box.height();
}

// Every character of the small block's line lies under 90 % of the width of some line of the
// large block.
bool charsUnderLines(const PageNode* small, const PageNode* large)
{
    for (const PageNode* character = small->firstChild->firstChild; character != nullptr; character = character->next) {
        bool under = false;
        for (const PageNode* line = large->firstChild; line != nullptr && !under; line = line->next)
            under = BoxOverlapLength(line->box, character->box, 0) * 100 >= 90 * line->box.width();
        if (!under)
            return false;
    }
    return true;
}

bool mayCross(const PageNode* small, const PageNode* large)
{
    // The one-line test comes before charsUnderLines, which follows the first line without a check
    // and looks at no other.
    return small != large && small->firstChild != nullptr && small->firstChild->next == nullptr
        && small->direction() == large->direction() && area(small) <= area(large)
        && BoxesOverlap(small->box, large->box) && CountChildren(small) <= CountChildren(large)
        && BoxRelation(small->box, large->box, 99, true) == BoxRelationClass::Covered && charsUnderLines(small, large);
}

void mergeInto(PageNodePool& pool, PageNode* small, PageNode* large)
{
    MoveLinesIntoBlock(small, large);
    FreePageBlockNode(pool, small);
    // This can change the large block's lines, so the block's box is taken afterwards.
    MergeRowOverlappingLines(pool, large);
    UpdateBlockBox(large);
}

} // namespace

int MergeCrossingSingleLineBlocks(PageNodePool& pool, PageNode* small, PageNode* large, const BitmapPTR& /*image*/)
{
    // With either pointer null the whole list is processed instead.
    if (small != nullptr && large != nullptr) {
        if (!mayCross(small, large))
            return 0;
        mergeInto(pool, small, large);
        return 1;
    }
    for (PageNode* target = pool.firstTop; target != nullptr; target = target->next)
        for (PageNode* candidate = pool.firstTop; candidate != nullptr;) {
            PageNode* const next = candidate->next;
            if (target->firstChild != nullptr && mayCross(candidate, target)) {
                mergeInto(pool, candidate, target);
                // One target takes at most one block per call; the walk then moves on to the next
                // target.
                break;
            }
            candidate = next;
        }
    return 1;
}
