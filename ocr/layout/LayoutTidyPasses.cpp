// The tidying passes of the layout stage: reading order within zones, noise, leftover blocks and
// zones that extend over their neighbours.

#include "ocr/layout/LayoutPasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BlockFilter.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Walks the table by number and not along the chain, so the visitor may empty the current zone or
// others: each is tested for regions when its turn comes.
template <typename Visit> void forEachZone(LayoutTables& tables, Visit visit)
{
    for (int32_t number = 1; number <= tables.zones.count; ++number) {
        LayoutRecord* zone = tables.zones.at(number);
        if (zone->firstChild != nullptr)
            visit(zone);
    }
}

// Tried both ways round, so the order of the two boxes does not matter to callers.
bool sharesRows80(const PageBox& a, const PageBox& b)
{
    return BoxOverlapClassY(a, b, 80) == 0 || BoxOverlapClassY(b, a, 80) == 0;
}

// Frees every block of the region and detaches it.
void freeRegion(PageNodePool& pool, LayoutRecord* region)
{
    while (region->blocks != nullptr) {
        PageNode* block = region->blocks;
        NodeChain::unlink(region->blocks, block);
        FreeLayoutBlock(pool, block);
    }
    DetachRegion(region);
}

void freeZone(PageNodePool& pool, LayoutRecord* zone)
{
    // Each round detaches the first region, and detaching the last one also drops the zone from
    // the zone chain.
    while (zone->firstChild != nullptr)
        freeRegion(pool, zone->firstChild);
}

} // namespace

void SortZonesAndRegions(PageNodePool& pool, LayoutTables& tables, const BitmapPTR& image)
{
    SortBlocksByTop(pool, image);
    forEachZone(tables, [&image](LayoutRecord* zone) { SortLayoutChain(zone, image); });
}

// Sorts copies of the boxes first and relinks the regions only at the end. Boxes of vertical
// regions are turned in the copy, so one comparison of tops and left edges serves both directions
// and the records' own boxes stay as they are.
void SortLayoutChain(LayoutRecord* zone, const BitmapPTR& image)
{
    std::vector<std::pair<LayoutRecord*, PageBox>> chain;
    for (LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next) {
        PageBox box = region->box;
        if (IsVerticalRecord(region))
            TransformBox(&box, 1, PageHeight(image), PageWidth(image));
        chain.emplace_back(region, box);
    }
    std::stable_sort(
        chain.begin(), chain.end(), [](const auto& a, const auto& b) { return a.second.top > b.second.top; });
    for (size_t i = 0; i < chain.size(); ++i) {
        size_t pick = i;
        // Of the later regions that share rows with the one at i, the leftmost comes forward. With
        // tops 500 and 495 and left edges 300 and 50, the second region goes first if they share
        // rows. Rows are compared with the region at i and not with the current pick, so a row
        // cannot drift down the page.
        for (size_t j = i + 1; j < chain.size(); ++j)
            if (sharesRows80(chain[i].second, chain[j].second) && chain[j].second.left < chain[pick].second.left)
                pick = j;
        // A rotation, not a swap, so that the regions passed over keep their order from top to
        // bottom.
        std::rotate(chain.begin() + static_cast<std::ptrdiff_t>(i), chain.begin() + static_cast<std::ptrdiff_t>(pick),
            chain.begin() + static_cast<std::ptrdiff_t>(pick) + 1);
    }
    LayoutRecord* prev = nullptr;
    for (auto& [region, box] : chain) {
        // While this loop runs, the zone reaches only the regions relinked so far; the vector
        // holds the others.
        RelinkLayoutRecord(region, zone, prev, nullptr);
        prev = region;
    }
}

// Each region counts once, through its newest block's tag, however many blocks it has: tags 20, 30
// and 31 give a mean of 27. The mean is taken before zones are freed, so both passes judge by the
// same value.
void DropNoiseZonesAndBlocks(PageNodePool& pool, LayoutTables& tables)
{
    int32_t sum = 0, count = 0;
    forEachZone(tables, [&](LayoutRecord* zone) {
        for (const LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next)
            if (region->blocks != nullptr) {
                sum += region->blocks->tag();
                ++count;
            }
    });
    const int32_t mean = count > 0 ? sum / count : kNotMeasured;
    DropTinyTextZones(pool, tables, mean);
    DropNoiseBlocks(pool, mean);
}

namespace {

// The mean height of the block's characters at least `least` high; 0 when none is.
int32_t meanCharHeight(const PageNode* block, int32_t least)
{
    int32_t sum = 0, count = 0;
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
            if (c->box.height() >= least) {
                sum += c->box.height();
                ++count;
            }
    return count > 0 ? sum / count : 0;
}

} // namespace

void DropTinyTextZones(PageNodePool& pool, LayoutTables& tables, int32_t meanTag)
{
    // The base is half the mean tag, but never more than 10. A mean of 16 gives 8, so characters
    // under 4 are left out and blocks averaging up to 11 count as tiny; from a mean of 20 on,
    // these limits are 5 and 13.
    const int32_t b = meanTag < 22 ? meanTag / 2 : 10;
    forEachZone(tables, [&](LayoutRecord* zone) {
        const LayoutRecord* region = zone->firstChild;
        // A zone with a single block is freed only if that block is one line of one character. It
        // returns either way, so the height test below never applies to it.
        if (region->next == nullptr && region->blocks != nullptr && region->blocks->next == nullptr) {
            const PageNode* block = region->blocks;
            if (CountChildren(block) == 1 && CountChildren(block->firstChild) == 1)
                freeZone(pool, zone);
            return;
        }
        for (region = zone->firstChild; region != nullptr; region = region->next)
            for (const PageNode* block = region->blocks; block != nullptr; block = block->next) {
                const int32_t height = meanCharHeight(block, b / 2);
                // One block that is tall enough, or has no character to measure, keeps the whole
                // zone.
                if (height == 0 || height > b + 3)
                    return;
            }
        freeZone(pool, zone);
    });
}

void DropNoiseBlocks(PageNodePool& pool, int32_t meanTag)
{
    // The marker for a missing mean is passed on as it is and not multiplied.
    const int32_t tall = meanTag == kNotMeasured ? kNotMeasured : 10 * meanTag;
    for (PageNode* block = pool.firstTop; block != nullptr;) {
        PageNode* const next = block->next;
        bool drop = IsLooseBlock(block) == 1;
        if (!drop && CountChildren(block) == 1) {
            const int32_t chars = CountChildren(block->firstChild);
            // Among blocks of one line, a lone character goes, and so does a line over ten times
            // the mean tag: with a mean of 20, from height 201 on. Otherwise the line goes when
            // its characters average less than a tenth of its height in width: 20 characters at
            // height 30 need a width of at least 60.
            if (chars == 1 || (chars >= 2 && block->box.height() - 1 >= tall))
                drop = true;
            else
                drop = 10 * block->box.width() < chars * block->box.height();
        }
        if (drop)
            FreePageBlockNode(pool, block);
        block = next;
    }
}

// Compares the block's height with what its line count, tag and line gap predict, and looks at the
// lines themselves only if the two are far apart.
int IsLooseBlock(const PageNode* block)
{
    const int32_t n = CountChildren(block), b = block->tag(), c = BlockLineGap(block), h = block->box.height();
    // Three lines with tag 20 and gap 10 should be 80 high, which gives d = 80 + 10 - 90 = 0. Up
    // to two line pitches either way, here 60, is accepted, so a height of 150 (d = 70) goes on to
    // the column test.
    const int32_t d = h + c - n * (b + c);
    if (2 * c + 2 * b >= d && 2 * (b + c) + d >= 0)
        return 0;
    int32_t widest = 0;
    for (const PageNode* a = block->firstChild; a != nullptr; a = a->next)
        for (const PageNode* o = a->next; o != nullptr; o = o->next)
            widest = std::max(widest, BoxOverlapLength(a->box, o->box, 0));
    // With a widest overlap of 40 columns between two lines, the block is loose from width 81 on.
    // A single line has no partner, so its overlap stays 0.
    return block->box.width() - 1 >= 2 * widest ? 1 : 0;
}

namespace {

// The box between two boxes in rows, from the smaller left to the larger right edge.
PageBox bandBetween(const PageBox& a, const PageBox& b)
{
    PageBox band {
        std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right), std::min(a.top, b.top)};
    // For rows 500 to 400 above rows 300 to 200 the box starts with bottom 400 and top 300, and
    // the swap makes it the gap between them. Boxes that share rows give the shared rows without a
    // swap.
    if (band.bottom > band.top)
        std::swap(band.bottom, band.top);
    return band;
}

bool zoneMeets(LayoutTables& tables, const PageBox& box, bool vertical, const LayoutRecord* except = nullptr)
{
    bool meets = false;
    forEachZone(tables, [&](LayoutRecord* zone) {
        if (zone != except && IsVerticalRecord(zone) == vertical && BoxesOverlap(zone->box, box))
            meets = true;
    });
    return meets;
}

int32_t rowGap(const PageBox& a, const PageBox& b)
{
    // Overlapping boxes get -1, which ranks them ahead of every real gap.
    return BoxesOverlap(a, b) ? -1 : BoxGapY(a, b);
}

} // namespace

void MergeLeftoverBlocks(PageNodePool& pool, LayoutTables& tables)
{
    // After each merge the search for p starts again, because its larger box may now reach further
    // blocks. Only blocks after p are candidates; earlier ones are not tried again.
    for (PageNode* p = pool.firstTop; p != nullptr; p = p->next)
        for (;;) {
            PageNode* best = nullptr;
            int32_t bestGap = 0;
            for (PageNode* q = p->next; q != nullptr; q = q->next) {
                if (q->direction() != p->direction()
                    || !(BoxesOverlapX(p->box, q->box) || BoxesOverlapY(p->box, q->box)))
                    continue;
                const int32_t gap = rowGap(p->box, q->box);
                // The gap must stay below p's tag, and on equal gaps the earlier block wins. A
                // zone of the same direction in the band between the two prevents the merge, so
                // text is not joined across it.
                if (gap >= p->tag() || (best != nullptr && gap >= bestGap)
                    || zoneMeets(tables, bandBetween(p->box, q->box), p->direction() == 1))
                    continue;
                best = q;
                bestGap = gap;
            }
            if (best == nullptr)
                break;
            MoveLinesIntoBlock(best, p);
            FreePageBlockNode(pool, best);
            UpdateBlockBox(p);
        }
}

void MergeContainedZones(PageNodePool& pool, LayoutTables& tables)
{
    forEachZone(tables, [&](LayoutRecord* z) {
        if (IsVerticalRecord(z) || z->firstChild->next != nullptr)
            return;
        for (int32_t other = 1; other <= tables.zones.count; ++other) {
            LayoutRecord* y = tables.zones.at(other);
            // Zones emptied by earlier merges are still in the table and have to be skipped here.
            if (y == z || y->firstChild == nullptr || y->firstChild->next != nullptr || IsVerticalRecord(y)
                || !BoxContains(z->box, y->box))
                continue;
            if (IsSeparatedByLargeBlock(pool, z, y, nullptr) == 1)
                return;
            // The union must come before the merge: merging takes the last region out of y, which
            // clears y's box.
            z->box = BoxUnion(z->box, y->box);
            MergeRegionInto(y->firstChild, z->firstChild);
        }
    });
}

namespace {

// Describes the zone as it was before it grew. The area and width belong to the larger of its two
// regions and count only while twoRegions is set.
struct ExtendState {
    bool twoRegions = false;
    int64_t largerArea = 0;
    int32_t largerWidth = 0;
};

bool firstRegionHasLines(const LayoutRecord* zone)
{
    for (const PageNode* block = zone->firstChild->blocks; block != nullptr; block = block->next)
        if (CountChildren(block) >= 2)
            return true;
    return false;
}

// Whether Y may join Z (running: Z's box grown by the zones beside it).
bool mayExtend(const PageNodePool& pool, LayoutTables& tables, LayoutRecord* z, LayoutRecord* y, const PageBox& running,
    const ExtendState& state, const BitmapPTR& image)
{
    if (y->firstChild->next != nullptr)
        return false;
    if (!BoxesOverlapY(y->box, running)
        && ((y->box.top > z->box.top && running.top < z->box.bottom)
            || (y->box.top < z->box.top && z->box.top < running.bottom)))
        return false;
    if (!KindAllowsTaking(z, y->box) || !KindAllowsBeingTaken(y, z->box))
        return false;
    const bool zWider = z->box.width() >= y->box.width();
    LayoutRecord* wider = zWider ? z : y;
    LayoutRecord* narrower = zWider ? y : z;
    // When one zone is at most two thirds as wide as the other and has a block of several lines, a
    // third horizontal zone in the wider one's columns and the narrower one's rows forbids the
    // join, since the joined box could run over it. Widths 200 and 300 just meet the limit.
    if (3 * narrower->box.width() <= 2 * wider->box.width() && firstRegionHasLines(narrower)) {
        bool crossing = false;
        forEachZone(tables, [&](LayoutRecord* other) {
            if (other != z && other != y && !IsVerticalRecord(other) && BoxesOverlapX(other->box, wider->box)
                && BoxesOverlapY(other->box, narrower->box))
                crossing = true;
        });
        if (crossing)
            return false;
    }
    // Keeps a wide, thin strip away from a zone of two regions. If the larger region is 200 wide
    // with area 40000, a zone 400 wide is refused below area 20000.
    if (state.twoRegions && y->box.width() >= 2 * state.largerWidth && state.largerArea > 2 * BoxArea(y->box))
        return false;
    if (IsSeparatedByLargeBlock(pool, z, y, nullptr) == 1)
        return false;
    const PageBox span = BoxUnion(z->box, y->box);
    bool verticalInRows = false;
    forEachZone(tables, [&](LayoutRecord* other) {
        if (!IsVerticalRecord(other))
            return;
        PageBox box = other->box;
        // A vertical zone's box is turned first, so that its rows can be compared with those of
        // the horizontal span.
        TransformBox(&box, 1, PageHeight(image), PageWidth(image));
        if (BoxOverlapClassY(span, box, 100) == 0)
            verticalInRows = true;
    });
    return !verticalInRows;
}

} // namespace

// Grows each horizontal zone by one neighbour at a time, always the nearest that shares enough
// columns. Every successful round empties another zone, so the loop ends.
void ExtendZones(PageNodePool& pool, LayoutTables& tables, const BitmapPTR& image)
{
    forEachZone(tables, [&](LayoutRecord* z) {
        const int32_t regions = CountRegions(z);
        if (regions > 2 || IsVerticalRecord(z))
            return;
        ExtendState state;
        if (regions == 2) {
            const LayoutRecord* a = z->firstChild;
            const LayoutRecord* b = a->next;
            const bool aLarger = BoxArea(a->box) >= BoxArea(b->box);
            const LayoutRecord* small = aLarger ? b : a;
            const LayoutRecord* large = aLarger ? a : b;
            // A zone of two regions goes on only if the smaller is one block of at most one line
            // and less than five times as wide as high: at height 30, width 149 passes and 150
            // does not.
            if (small->blocks == nullptr || small->blocks->next != nullptr || CountChildren(small->blocks) > 1
                || small->box.width() >= 5 * small->box.height())
                return;
            state = {true, BoxArea(large->box), large->box.width()};
        }
        for (;;) {
            PageBox running = z->box;
            LayoutRecord* nearest = nullptr;
            int32_t nearestGap = 0;
            forEachZone(tables, [&](LayoutRecord* y) {
                if (y == z || IsVerticalRecord(y))
                    return;
                // A zone beside the running box, in the same rows but in other columns, widens
                // that box and is no candidate itself. The result depends on table order, as each
                // zone is compared with the box grown so far.
                if (!BoxesOverlapX(y->box, running) && BoxOverlapClassY(y->box, running, 95) == 0) {
                    running = BoxUnion(running, y->box);
                    return;
                }
                const int32_t overlap = BoxOverlapLength(y->box, z->box, 0);
                // The shared columns must reach 70 % of the narrower zone: 140 for widths of 200
                // and 300.
                if (overlap <= 0 || 10 * overlap < 7 * std::min(y->box.width(), z->box.width()))
                    return;
                const int32_t gap = BoxDistance(z->box, y->box, 1);
                if (nearest == nullptr || gap < nearestGap) {
                    nearest = y;
                    nearestGap = gap;
                }
            });
            // Only the nearest candidate is tried. If it is refused, the zone stops growing, even
            // if a farther one would qualify.
            if (nearest == nullptr || !mayExtend(pool, tables, z, nearest, running, state, image))
                return;
            z->box = BoxUnion(z->box, nearest->box);
            MergeRegionInto(nearest->firstChild, z->firstChild);
            // Once the grown first region reaches into the second one's columns, the two become
            // one and the strip limit in mayExtend no longer applies.
            if (state.twoRegions && z->firstChild->next != nullptr
                && BoxesOverlapX(z->firstChild->box, z->firstChild->next->box)) {
                MergeRegionInto(z->firstChild->next, z->firstChild);
                state.twoRegions = false;
            }
        }
    });
}

namespace {

// Moves at most one block per call. The move takes the block out of the list being walked and
// changes the zone's box, so the caller starts again from the head.
bool absorbCovered(PageNodePool& pool, LayoutTables& tables)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        for (int32_t number = 1; number <= tables.zones.count; ++number) {
            LayoutRecord* zone = tables.zones.at(number);
            if (zone->firstChild == nullptr || zone->firstChild->next != nullptr
                || IsVerticalRecord(zone) != (block->direction() == 1)
                || BoxRelation(zone->box, block->box, 80, false) != BoxRelationClass::Covered)
                continue;
            MoveBlockToRegion(pool, tables, zone->firstChild->index, block);
            RecomputeZoneBox(zone);
            return true;
        }
    return false;
}

bool absorbBelowOrAbove(PageNodePool& pool, LayoutTables& tables)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        if (block->direction() != 0)
            continue;
        std::vector<std::pair<int32_t, LayoutRecord*>> near;
        forEachZone(tables, [&](LayoutRecord* zone) {
            const int32_t gap = rowGap(zone->box, block->box);
            // Only zones strictly above or below count, and they must share 80 % of the block's
            // columns. Overlapping zones have gap -1 and drop out.
            if (!IsVerticalRecord(zone) && gap > 0
                && 10 * BoxOverlapLength(zone->box, block->box, 0) >= 8 * block->box.width())
                near.emplace_back(gap, zone);
        });
        std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [gap, zone] : near) {
            // A zone of several regions is merely passed over, but another horizontal zone inside
            // the joined box ends the search for this block.
            if (zone->firstChild->next != nullptr)
                continue;
            if (zoneMeets(tables, BoxUnion(zone->box, block->box), false, zone))
                break;
            MoveBlockToRegion(pool, tables, zone->firstChild->index, block);
            RecomputeZoneBox(zone);
            return true;
        }
    }
    return false;
}

bool absorbIntoLoneZones(PageNodePool& pool, LayoutTables& tables)
{
    bool moved = false;
    for (const bool vertical : {false, true}) {
        int32_t zones = 0;
        forEachZone(tables, [&](LayoutRecord* zone) { zones += IsVerticalRecord(zone) == vertical ? 1 : 0; });
        // With two or more zones of this direction the choice would be ambiguous, so the leftover
        // blocks stay where they are.
        if (zones > 1)
            continue;
        for (PageNode* block = pool.firstTop; block != nullptr;) {
            // Read before the move, which relinks the block into the region's chain.
            PageNode* const next = block->next;
            if ((block->direction() == 1) == vertical) {
                LayoutRecord* target = nullptr;
                forEachZone(tables, [&](LayoutRecord* zone) {
                    const PageNode* newest = NewestBlock(zone);
                    const bool singleLine = newest != nullptr && CountChildren(newest) == 1;
                    // A zone 100 wide takes blocks up to 200 wide. If its newest block is a single
                    // line, the block must also lie within its own tag's distance; with more lines
                    // the distance does not matter.
                    if (target == nullptr && IsVerticalRecord(zone) == vertical && zone->firstChild->next == nullptr
                        && BoxesOverlapX(zone->box, block->box) && 2 * zone->box.width() >= block->box.width()
                        && (!singleLine || rowGap(zone->box, block->box) <= block->tag()))
                        target = zone;
                });
                if (target != nullptr) {
                    MoveBlockToRegion(pool, tables, target->firstChild->index, block);
                    RecomputeZoneBox(target);
                    moved = true;
                }
            }
            block = next;
        }
    }
    return moved;
}

} // namespace

// Blocks covered by a zone go first, then those above or below one, nearest zone first. The looser
// rule for lone zones runs only if neither moved anything. Each success shortens the top-level
// list, so both loops end. Returns 1 when a block moved, 2 when none did.
int AbsorbLeftoverBlocks(PageNodePool& pool, LayoutTables& tables)
{
    bool moved = false;
    while (absorbCovered(pool, tables))
        moved = true;
    while (absorbBelowOrAbove(pool, tables))
        moved = true;
    if (!moved)
        moved = absorbIntoLoneZones(pool, tables);
    return moved ? 1 : 2;
}
