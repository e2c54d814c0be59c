// The merging passes of the layout stage: nearby regions, stacked regions and zones, large blocks
// and aligned zones, and the fixed order of all passes.

#include "ocr/layout/LayoutPasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/GroupingPasses.h"
#include "ocr/layout/LayoutStage.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/layout/ZoneSplitting.h"

#include <algorithm>

int RunLayoutPasses(
    PageNodePool& pool, uint16_t language, int32_t layoutSize, LayoutTables& tables, const BitmapPTR& image)
{
    MergeNearbyRegions(pool, layoutSize, tables, DirectionFilter::Any);
    // Splitting adds regions to the table but no zones, so the zone count holds still during this
    // loop.
    for (int32_t number = 1; number <= tables.zones.count; ++number)
        if (SplitRegionsByColumns(pool, tables, tables.zones.at(number), nullptr) == -2)
            return -2;
    MergeStackedRegions(pool, tables);
    if (SplitZonesAtLargeBlocks(pool, tables) == -2)
        return -2;
    // Attached blocks change the boxes and tags that the stacked merge compares, so it runs again,
    // but only after a change. Languages 1 to 3 also repeat the nearby merge, for vertical regions
    // alone.
    if (AttachLargeBlocks(pool, tables, image) == 1) {
        MergeStackedRegions(pool, tables);
        if (language >= 1 && language <= 3)
            MergeNearbyRegions(pool, layoutSize, tables, DirectionFilter::VerticalOnly);
    }
    MergeAlignedZones(tables);
    SortZonesAndRegions(pool, tables, image);
    DropNoiseZonesAndBlocks(pool, tables);
    MergeLeftoverBlocks(pool, tables);
    MergeContainedZones(pool, tables);
    ExtendZones(pool, tables, image);
    // A zone that took in a leftover block may now reach neighbours it missed before, hence one
    // more round of growing.
    if (AbsorbLeftoverBlocks(pool, tables) == 1)
        ExtendZones(pool, tables, image);
    return 0;
}

namespace {

bool isSingleLine(const LayoutRecord* region)
{
    return region->blocks != nullptr && region->blocks->next == nullptr && CountChildren(region->blocks) == 1;
}

// More than one block, or a block of two or more lines.
bool holdsSeveralLines(const LayoutRecord* region)
{
    return region->blocks != nullptr && (region->blocks->next != nullptr || CountChildren(region->blocks) >= 2);
}

// True when the larger tag is more than tenths / 10 times the smaller. With 16, tags 10 and 16
// still count as alike (160 < 160 is false), while 10 and 17 differ.
bool tagsDifferBy(int32_t a, int32_t b, int32_t tenths)
{
    return tenths * std::min(a, b) < 10 * std::max(a, b);
}

// Whether the region may take the candidate once their text sizes have been compared.
bool sizesAllowMerge(const LayoutRecord* region, const LayoutRecord* candidate)
{
    const bool regionLarger = BoxArea(region->box) >= BoxArea(candidate->box);
    const LayoutRecord* large = regionLarger ? region : candidate;
    const LayoutRecord* small = regionLarger ? candidate : region;
    // Regions of like tag merge unless the smaller one by area is a stubby single line, narrower
    // than three times its height.
    if (!tagsDifferBy(RecordTag(region), RecordTag(candidate), 16))
        return !(isSingleLine(small) && small->box.width() < 3 * small->box.height());
    // With unlike tags only a single line lying inside the larger region can still merge, and the
    // newest block of that region must have at least two lines.
    if (!BoxContains(large->box, small->box) || !isSingleLine(small) || CountChildren(large->blocks) < 2)
        return false;
    if (RecordTag(large) >= RecordTag(small))
        return true;
    // The line's text is larger than that of the region around it. It is accepted only if some
    // block of the region, at least as wide as the line, shares columns with it but no rows, so
    // that it lies clear above or below that block.
    for (const PageNode* block = large->blocks; block != nullptr; block = block->next)
        if (!BoxesOverlapY(block->box, small->box) && BoxesOverlapX(block->box, small->box)
            && block->box.width() >= small->box.width())
            return true;
    return false;
}

} // namespace

void MergeNearbyRegions(PageNodePool& pool, int32_t layoutSize, LayoutTables& tables, DirectionFilter filter)
{
    for (int32_t number = 1; number <= tables.regions.count; ++number) {
        LayoutRecord* region = tables.regions.at(number);
        if (region->blocks == nullptr || (filter == DirectionFilter::VerticalOnly && !IsVerticalRecord(region)))
            continue;
        // The last gap tried on each side. A candidate must lie farther off than this, so each
        // turn of the loop moves outward and the loop ends even when merges are refused. The start
        // values differ: a gap of -1 would pass for a candidate above but not for one below.
        int32_t lastAbove = -2, lastBelow = -1;
        bool tried = false;
        for (;;) {
            const uint16_t direction = region->blocks->direction();
            LayoutRecord* best = nullptr;
            int32_t bestGap = 0;
            bool bestAbove = false;
            for (int32_t other = 1; other <= tables.regions.count; ++other) {
                LayoutRecord* candidate = tables.regions.at(other);
                if (candidate == region || candidate->blocks == nullptr || candidate->blocks->direction() != direction
                    || !KindAllowsTaking(region, candidate->box) || !KindAllowsBeingTaken(candidate, region->box))
                    continue;
                const int32_t gap = BoxDistance(region->box, candidate->box, direction);
                const bool above = candidate->box.top > region->box.top;
                if (gap == kBoxesNotFacing || gap <= (above ? lastAbove : lastBelow))
                    continue;
                // Of equal gaps the region with the lower number wins. The others on that side are
                // then passed over, since their gap is no longer greater than the last one tried.
                if (best == nullptr || gap < bestGap) {
                    best = candidate;
                    bestGap = gap;
                    bestAbove = above;
                }
            }
            if (best == nullptr)
                break;
            // The gap is recorded before the merge is judged; otherwise a refused candidate would
            // be picked again forever.
            tried = true;
            (bestAbove ? lastAbove : lastBelow) = bestGap;
            if (!sizesAllowMerge(region, best) || IsSeparatedByLargeBlock(pool, region, best, nullptr) == 1)
                continue;
            // Between two regions of small text the larger tag prevails. With layoutSize 40, a
            // region of tag 20 taking one of tag 28 first has its newest block raised to 28. If
            // either tag reaches layoutSize, nothing is raised.
            const int32_t regionTag = RecordTag(region), candidateTag = RecordTag(best);
            if (regionTag < layoutSize && candidateTag < layoutSize && candidateTag > regionTag)
                region->blocks->setTag(static_cast<uint16_t>(candidateTag));
            MergeRegionInto(best, region);
        }
        if (tried && region->parent != nullptr)
            RecomputeZoneBox(region->parent);
    }
}

namespace {

bool mergeRegionPairs(LayoutTables& tables)
{
    bool merged = false;
    for (int32_t number = 1; number <= tables.zones.count; ++number) {
        LayoutRecord* zone = tables.zones.at(number);
        if (zone->firstChild == nullptr || IsVerticalRecord(zone) || CountRegions(zone) != 2)
            continue;
        LayoutRecord* r = zone->firstChild;
        LayoutRecord* t = r->next;
        // At least one of the two regions must consist of a single block. Both must accept the
        // other's box, since either may be the single line.
        if (r->blocks == nullptr || t->blocks == nullptr || !KindAllowsTaking(r, t->box) || !KindAllowsTaking(t, r->box)
            || (r->blocks->next != nullptr && t->blocks->next != nullptr))
            continue;
        const int32_t gap = BoxDistance(r->box, t->box, 0);
        const int32_t a = RecordTag(r), b = RecordTag(t);
        // The first region's tag alone sets the reach: with tag 20 a gap of 80 is accepted and 81
        // is not.
        if (4 * a < gap)
            continue;
        // The other region must hold several lines with a tag of at least 5/6 of the single
        // line's: a line of tag 24 goes with text of tag 20 (120 >= 120) but not 19.
        const bool captionFirst = isSingleLine(r) && 6 * b >= 5 * a && holdsSeveralLines(t);
        const bool captionSecond = isSingleLine(t) && 6 * a >= 5 * b && holdsSeveralLines(r);
        if (captionFirst || captionSecond) {
            // The second region goes into the first whichever of them is the single line, so the
            // zone keeps its first region.
            MergeRegionInto(t, r);
            merged = true;
        }
    }
    return merged;
}

void markSingleShortLines(LayoutTables& tables)
{
    for (int32_t number = 1; number <= tables.zones.count; ++number) {
        LayoutRecord* zone = tables.zones.at(number);
        if (zone->firstChild == nullptr || IsVerticalRecord(zone))
            continue;
        for (LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next)
            if (region->blocks != nullptr)
                region->blocks->measure
                    = isSingleLine(region) && region->blocks->box.width() < 5 * region->blocks->tag() ? 1 : 0;
    }
}

bool isMarked(const LayoutRecord* region)
{
    return region->blocks != nullptr && region->blocks->measure != 0;
}

bool widthsWithin(const PageBox& a, const PageBox& b, int32_t num, int32_t den)
{
    // With 6 and 5 the wider box may exceed the narrower by a fifth: 120 against 100 passes (600
    // <= 600), 121 does not.
    return den * std::max(a.width(), b.width()) <= num * std::min(a.width(), b.width());
}

// One stacked zone Y against Z: merges Y's regions into Z's where each has exactly one partner;
// answers whether it merged and grows the blocked band where a region has several partners.
bool mergeStackedZone(
    const PageNodePool& pool, LayoutRecord* z, LayoutRecord* y, int32_t t, PageBox& band, bool& bandSet)
{
    auto block = [&](const PageBox& box) {
        band = bandSet ? BoxUnion(band, box) : box;
        bandSet = true;
    };
    // Taken once from the zone boxes as they stood on entry; the caller recomputes them only after
    // all regions of Y have been handled.
    const bool zonesMeet = BoxesOverlap(z->box, y->box);
    bool merged = false;
    for (LayoutRecord* p = y->firstChild; p != nullptr;) {
        // Read ahead because a merge takes p out of Y's chain.
        LayoutRecord* const nextP = p->next;
        if (p->blocks == nullptr) {
            p = nextP;
            continue;
        }
        LayoutRecord* partner = nullptr;
        int partners = 0;
        for (LayoutRecord* q = z->firstChild; q != nullptr; q = q->next) {
            if (q->blocks == nullptr || !BoxesOverlapX(p->box, q->box) || !KindAllowsTaking(p, q->box))
                continue;
            // A short single line overlaps almost anything in its column, so a marked region on
            // either side counts as a partner only when the widths are close.
            if ((isMarked(p) || isMarked(q)) && !widthsWithin(p->box, q->box, 6, 5))
                continue;
            partner = q;
            ++partners;
        }
        // Over two or more regions of Z there is no telling which one p continues, so Y's area is
        // blocked for zones farther out.
        if (partners >= 2) {
            block(y->box);
        } else if (partners == 1 && KindAllowsBeingTaken(partner, p->box)) {
            const int32_t narrower = std::min(p->box.width(), partner->box.width());
            const int32_t overlap = BoxOverlapLength(p->box, partner->box, 0);
            const int32_t f = BoxDistance(p->box, partner->box, 1);
            // The first test asks for a column overlap of 70 % of the narrower width, 70 for a
            // width of 100. The vertical gap may reach 10 tags of Z when the zones lie apart and
            // 15 when their boxes overlap: 200 and 300 for a tag of 20.
            if (10 * overlap >= 7 * (narrower - 1) + 7 && (f <= 10 * t || zonesMeet) && (!zonesMeet || 2 * f <= 30 * t)
                && IsSeparatedByLargeBlock(pool, p, partner, nullptr) == 0) {
                // The match must be one to one from this side too. If another region of Y stands
                // over the same partner, merging p alone would tear Y's columns apart, so Y is
                // blocked instead.
                bool shared = false;
                for (const LayoutRecord* other = y->firstChild; other != nullptr && !shared; other = other->next)
                    shared = other != p && other->blocks != nullptr && BoxesOverlapX(other->box, partner->box);
                if (shared) {
                    block(y->box);
                } else {
                    MergeRegionInto(p, partner);
                    merged = true;
                }
            }
        }
        p = nextP;
    }
    return merged;
}

bool mergeStackedZones(const PageNodePool& pool, LayoutTables& tables)
{
    bool mergedAny = false;
    // Each merge empties a region of Y, so the sweeps come to an end. Another sweep follows a
    // merge because the grown zone may now reach or outsize zones it could not take before.
    for (bool sweep = true; sweep;) {
        sweep = false;
        for (int32_t number = 1; number <= tables.zones.count; ++number) {
            LayoutRecord* z = tables.zones.at(number);
            if (z->firstChild == nullptr || IsVerticalRecord(z))
                continue;
            const int32_t t = RecordTag(z);
            PageBox band {};
            bool bandSet = false;
            int32_t lastGap = -2;
            // Works outward from Z, nearest zone first, until none is in reach or the blocked band
            // is in the way.
            for (;;) {
                LayoutRecord* y = nullptr;
                int32_t yGap = 0;
                for (int32_t other = 1; other <= tables.zones.count; ++other) {
                    LayoutRecord* candidate = tables.zones.at(other);
                    // Only a zone no larger than Z is taken, so the smaller one joins the larger;
                    // with equal areas either may take the other.
                    if (candidate == z || candidate->firstChild == nullptr || IsVerticalRecord(candidate)
                        || !BoxesOverlapX(candidate->box, z->box) || BoxArea(candidate->box) > BoxArea(z->box))
                        continue;
                    const int32_t gap = BoxDistance(z->box, candidate->box, 1);
                    // The gap is measured against the candidate's own tag here and against Z's
                    // after the choice, so it must fit both. A candidate inside Z is excused from
                    // the first test only.
                    if ((gap > 10 * RecordTag(candidate) && !BoxContains(z->box, candidate->box)) || gap <= lastGap
                        || IsSeparatedByLargeBlock(pool, z, candidate, nullptr) == 1)
                        continue;
                    if (y == nullptr || gap < yGap || (gap == yGap && BoxArea(candidate->box) > BoxArea(y->box))) {
                        y = candidate;
                        yGap = gap;
                    }
                }
                if (y == nullptr || yGap > 10 * t)
                    break;
                // A zone in the band's columns that reaches above or below it would be joined
                // across a zone whose partners were unclear. The search for this Z ends there,
                // even if zones in other columns remain.
                if (bandSet && BoxesOverlapX(y->box, band) && (y->box.top > band.top || y->box.bottom < band.bottom))
                    break;
                // Set before the merge is tried, so a zone that gives nothing is not chosen again
                // in this round. Others at exactly the same gap wait for the next sweep.
                lastGap = yGap;
                if (!mergeStackedZone(pool, z, y, t, band, bandSet))
                    continue;
                mergedAny = sweep = true;
                RecomputeZoneBox(z);
                if (y->firstChild != nullptr) {
                    RecomputeZoneBox(y);
                    // Regions of Y that found no partner move over as regions of their own once
                    // the grown Z covers Y. Z's box has to be recomputed before this test.
                    if (BoxRelation(z->box, y->box, 90, false) == BoxRelationClass::Covered) {
                        MoveZoneRegions(y, z);
                        RecomputeZoneBox(z);
                    }
                }
            }
        }
    }
    return mergedAny;
}

} // namespace

int MergeStackedRegions(PageNodePool& pool, LayoutTables& tables)
{
    bool merged = mergeRegionPairs(tables);
    markSingleShortLines(tables);
    // The call stands first in the expression so that it runs even when a pair has already merged.
    merged = mergeStackedZones(pool, tables) || merged;
    return merged ? 1 : 2;
}

namespace {

// The block's box in the frame of the record's direction.
PageBox boxInFrame(const PageNode* block, bool vertical, const BitmapPTR& image)
{
    // Works on a copy; the block itself is turned only once a region has been found for it.
    PageBox box = block->box;
    const bool blockVertical = block->direction() == 1;
    if (blockVertical && !vertical)
        TransformBox(&box, 1, PageHeight(image), PageWidth(image));
    else if (!blockVertical && vertical)
        TransformBox(&box, 3, PageWidth(image), PageHeight(image));
    return box;
}

// Two regions of the zone that overlap the box in columns lie side by side.
bool columnsBesideEachOther(const LayoutRecord* zone, const PageBox& box)
{
    for (const LayoutRecord* a = zone->firstChild; a != nullptr; a = a->next)
        for (const LayoutRecord* b = a->next; b != nullptr; b = b->next)
            if (BoxesOverlapX(a->box, box) && BoxesOverlapX(b->box, box) && BoxesOverlapY(a->box, b->box)
                && !BoxesOverlapX(a->box, b->box))
                return true;
    return false;
}

// The large block takes the blocks of a small single-region zone under its heading.
bool takeRegionBlocks(PageNodePool& pool, PageNode* large, LayoutRecord* zone, const PageBox& box)
{
    LayoutRecord* region = zone->firstChild;
    if (region->next != nullptr || region->blocks == nullptr || region->blocks->direction() != large->direction())
        return false;
    // The region's kind must agree with where it really lies: a Below region has its top under the
    // block's, an Above region over it.
    const bool placed = (region->kind == LayoutKind::Below && region->box.top < box.top)
        || (region->kind == LayoutKind::Above && region->box.top > box.top);
    const int32_t d = RecordTag(region), t = large->tag();
    // The block's text must be more than twice and less than ten times as large as the region's,
    // and the gap at most two region tags. For a region tag of 20 that means block tags 41 to 199
    // and a gap of up to 40.
    if (!placed || BoxGapY(region->box, box) > 2 * d || !(2 * d < t && t < 10 * d))
        return false;
    // Each block hands over its lines before it is freed. The large block's box is brought up to
    // date once, after the last of them.
    while (region->blocks != nullptr) {
        PageNode* block = region->blocks;
        NodeChain::unlink(region->blocks, block);
        MoveLinesIntoBlock(block, large);
        FreeLayoutBlock(pool, block);
    }
    UpdateBlockBox(large);
    DetachRegion(region);
    return true;
}

// A region that covers the block, or one of its direction and width that lies over it.
LayoutRecord* regionTaking(const LayoutRecord* zone, const PageNode* block, const PageBox& box)
{
    for (LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next) {
        if (region->blocks == nullptr || !KindAllowsTaking(region, box))
            continue;
        if (BoxRelation(region->box, box, 70, false) == BoxRelationClass::Covered)
            return region;
        // Without cover, the region must be as wide as the block or up to 10/7 of that, and share
        // 70 % of the block's width. A block 140 wide needs a region of 140 to 200 with 98 columns
        // shared; with a region tag of 20 the gap may reach 80.
        const int32_t tag = RecordTag(region);
        if (region->blocks->direction() == block->direction()
            && BoxOverlapLength(region->box, box, 0) * 10 >= 7 * box.width() && region->box.width() >= box.width()
            && 7 * region->box.width() <= 10 * box.width() && BoxGapY(region->box, box) <= 4 * tag
            && block->tag() < 10 * tag)
            return region;
    }
    return nullptr;
}

bool attachOnce(PageNodePool& pool, LayoutTables& tables, const BitmapPTR& image)
{
    // Stops at the first change, which alters the chain and the boxes being walked; the caller
    // starts again from the first block until nothing changes.
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        const int32_t t = block->tag(), g = BlockLineGap(block);
        // Passes over blocks whose measured line gap is wider than their text size. A gap that is
        // zero, negative or not measured does not count against the block.
        if (g > 0 && g != kNotMeasured && t < g)
            continue;
        for (int32_t number = 1; number <= tables.zones.count; ++number) {
            LayoutRecord* zone = tables.zones.at(number);
            if (zone->firstChild == nullptr)
                continue;
            const bool vertical = IsVerticalRecord(zone);
            const bool sameDirection = vertical == (block->direction() == 1);
            // A block of the other direction is considered only when it is short in its own frame:
            // with tag 30, a width below 120.
            if (!sameDirection && block->box.width() >= 4 * t)
                continue;
            const PageBox box = boxInFrame(block, vertical, image);
            // A block that spans regions standing side by side, such as a heading across two
            // columns, belongs to neither and is not attached to this zone.
            if (BoxGapY(zone->box, box) > 4 * RecordTag(zone) || columnsBesideEachOther(zone, box))
                continue;
            if (sameDirection && takeRegionBlocks(pool, block, zone, box))
                return true;
            LayoutRecord* region = regionTaking(zone, block, box);
            if (region == nullptr)
                continue;
            // Turned before the move, so that its coordinates are in the frame of the region it
            // joins.
            if (!sameDirection)
                SwitchBlockDirection(block, image);
            MoveBlockToRegion(pool, tables, region->index, block);
            zone->box = BoxUnion(zone->box, region->box);
            return true;
        }
    }
    return false;
}

} // namespace

int AttachLargeBlocks(PageNodePool& pool, LayoutTables& tables, const BitmapPTR& image)
{
    bool changed = false;
    while (attachOnce(pool, tables, image))
        changed = true;
    return changed ? 1 : 2;
}

void MergeAlignedZones(LayoutTables& tables)
{
    for (int32_t number = 1; number <= tables.zones.count; ++number) {
        LayoutRecord* z = tables.zones.at(number);
        for (int32_t other = 1; other <= tables.zones.count && z->firstChild != nullptr; ++other) {
            LayoutRecord* y = tables.zones.at(other);
            if (y == z || y->firstChild == nullptr || IsVerticalRecord(y) != IsVerticalRecord(z))
                continue;
            const int axis = IsVerticalRecord(z) ? 1 : 0;
            const int32_t c = BoxDistance(z->box, y->box, axis);
            const int32_t t = RecordTag(z), f = RecordTag(y);
            const int32_t zExtent = axis == 0 ? z->box.height() : z->box.width();
            const int32_t yExtent = axis == 0 ? y->box.height() : y->box.width();
            const int32_t larger = std::max(zExtent, yExtent), smaller = std::min(zExtent, yExtent);
            // Asks for a gap of at most four tags of Z, tags within a factor of 1.5, 70 % of the
            // larger extent shared, and extents no more than four tags apart. With tag 20 and
            // heights 300 and 220 the last test just passes (80 + 220 = 300), and at least 210
            // rows must be shared.
            if (c > 4 * t || 2 * std::max(t, f) > 3 * std::min(t, f)
                || 10 * BoxOverlapLength(z->box, y->box, 1 - axis) < 7 * larger || 4 * t + smaller < larger)
                continue;
            // Vertical zones melt into one region, one region of Y per turn. Horizontal zones keep
            // their regions apart, as columns of the same zone.
            if (axis == 1) {
                MergeRegionInto(y->firstChild, z->firstChild);
                RecomputeZoneBox(z);
            } else {
                MoveZoneRegions(y, z);
            }
            // The loop's increment makes this 1, so Z is compared with all zones again; one
            // refused earlier may fit now that Z has changed.
            other = 0;
        }
    }
}
