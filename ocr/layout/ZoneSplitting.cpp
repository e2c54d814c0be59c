#include "ocr/layout/ZoneSplitting.h"

#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/LayoutStage.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <vector>

namespace {

// Shares of the second box's columns (or rows) for BoxOverlapClassX and BoxOverlapClassY, and for
// the comparisons of atLeastPercent.
constexpr int32_t kNearlyAllPercent = 95; // a box sharing less sticks out of the other
constexpr int32_t kMostPercent = 80;
constexpr int32_t kSideBySidePercent = 10; // boxes sharing less stand side by side

// A block lines up with a large block when it shares most of its columns and is at least this many
// sixths as wide.
constexpr int32_t kLinesUpWidthSixths = 5;
// A large block can cross a zone only when it is at least this many of its tags wide.
constexpr int32_t kLargeBlockTags = 4;
// Two blocks stack in the columns of a third when each is at least this many of its tags high.
constexpr int32_t kStackedBlockTags = 3;
// Rows by which a block's edge may pass the crossing block's edge and still count on its side.
constexpr int32_t kEdgeSlackRows = 5;
// Vertical zones: side-by-side blocks of at least this many lines, less than this many tags apart,
// leave a gutter between them.
constexpr int32_t kGutterBlockLines = 2;
constexpr int32_t kGutterTags = 4;
// Horizontal zones: a spanned block has at least this many lines, and the gutter a block spans is
// narrower than this many of its tags and pixels but at least most of a tag wide.
constexpr int32_t kSpannedBlockLines = 3;
constexpr int32_t kSpannedGutterTags = 5;
constexpr int32_t kSpannedGutterPixels = 150;
// A block of one line narrower than this many tags is a short line.
constexpr int32_t kShortLineTags = 5;

constexpr bool atLeastPercent(int32_t part, int32_t percent, int32_t whole)
{
    return 100 * part >= percent * whole;
}

} // namespace

int SplitZonesAtLargeBlocks(PageNodePool& pool, LayoutTables& tables)
{
    int answer = 2;
    auto take = [&answer](int result) {
        if (result == 1)
            answer = 1;
        return result != -2;
    };
    for (int32_t number = 1; number <= tables.zones.count; ++number)
        if (!take(SplitZoneAtCrossingBlock(pool, number, tables)))
            return -2;
    for (int32_t number = 1; number <= tables.zones.count; ++number)
        if (!take(SplitVerticalZone(pool, number, tables)) || !take(SplitRegionAtSpanningBlock(pool, number, tables)))
            return -2;
    return answer;
}

namespace {

// Some block of a region has two blocks stacked in its columns, each at least three of its tags
// high, side by side with each other.
bool hasStackedColumns(const LayoutRecord* zone)
{
    for (const LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next)
        for (const PageNode* b = region->blocks; b != nullptr; b = b->next) {
            std::vector<const PageNode*> collected;
            for (const PageNode* other = region->blocks; other != nullptr; other = other->next) {
                if (other == b || BoxesOverlapY(other->box, b->box) || !BoxesOverlapX(other->box, b->box)
                    || other->box.height() < kStackedBlockTags * b->tag())
                    continue;
                bool apart = true;
                for (const PageNode* kept : collected)
                    apart = apart && BoxOverlapClassX(kept->box, other->box, kSideBySidePercent) != 0;
                if (!apart)
                    continue;
                collected.push_back(other);
                if (collected.size() >= 2)
                    return true;
            }
        }
    return false;
}

bool linesUpWith(const PageNode* block, const PageNode* large)
{
    return atLeastPercent(BoxOverlapLength(block->box, large->box, 0), kMostPercent, large->box.width())
        && 6 * block->box.width() >= kLinesUpWidthSixths * large->box.width();
}

bool crosses(const LayoutRecord* zone, const PageNode* k, bool stacked)
{
    int32_t c = 0;
    for (const LayoutRecord* r = zone->firstChild; r != nullptr; r = r->next) {
        if (!BoxesOverlapX(r->box, k->box))
            continue;
        bool both = false, inkAbove = false;
        if (BoxesOverlap(r->box, k->box)) {
            bool above = false, below = false;
            for (const PageNode* block = r->blocks; block != nullptr; block = block->next) {
                if (!stacked && linesUpWith(block, k))
                    return false;
                above = above || block->box.bottom > k->box.top;
                below = below || block->box.top < k->box.bottom;
            }
            both = inkAbove = above && below;
        } else if (r->box.top >= k->box.bottom) {
            inkAbove = r->box.top > k->box.top;
        }
        bool laterAbove = false, laterBelow = false;
        for (const LayoutRecord* later = r->next; later != nullptr; later = later->next)
            if (BoxesOverlapX(later->box, k->box)) {
                laterAbove = laterAbove || later->box.top > k->box.top;
                laterBelow = laterBelow || later->box.top < k->box.bottom;
            }
        if ((both && laterAbove) || (inkAbove && laterBelow))
            return true;
        if (both)
            ++c;
        if (c > 1 || (laterAbove && laterBelow))
            return true;
    }
    return false;
}

} // namespace

PageNode* FindCrossingLargeBlock(const PageNodePool& pool, const LayoutRecord* zone)
{
    const PageNode* newest = NewestBlock(zone);
    if (newest == nullptr)
        return nullptr;
    const bool stacked = hasStackedColumns(zone);
    for (PageNode* k = pool.firstTop; k != nullptr; k = k->next) {
        if (k->direction() != newest->direction())
            continue;
        if (!(BoxContains(zone->box, k->box) || BoxOverlapClassX(zone->box, k->box, kNearlyAllPercent) != 0)
            || k->box.width() < kLargeBlockTags * k->tag())
            continue;
        if (!stacked && BlockBelongsToRecord(zone, k) == 1)
            continue;
        if (crosses(zone, k, stacked))
            return k;
    }
    return nullptr;
}

namespace {

// A zone cut at its crossing block: the zone keeps the part above the block, and parts below, left
// and right of it are made right after the zone on first use. Regions in neither the block's rows
// nor its columns wait until the part below exists.
struct ZoneCut {
    LayoutTables& tables;
    LayoutRecord* zone;
    const PageNode* crossing;
    LayoutRecord* below = nullptr;
    LayoutRecord* left = nullptr;
    LayoutRecord* right = nullptr;
    std::vector<LayoutRecord*> unplaced {};
};

// Makes the region the first of the part. 0, or -2 when the zone table is full.
int moveToPart(ZoneCut& cut, LayoutRecord*& part, LayoutRecord* region)
{
    if (part == nullptr)
        part = AddLayoutRecord(cut.tables.zones, nullptr, cut.zone, cut.zone->next);
    return part != nullptr ? MoveRegionToZone(cut.tables, part->index, region) : -2;
}

bool reachesAbove(const PageNode* block, const PageNode* crossing)
{
    return block->box.bottom > crossing->box.bottom - kEdgeSlackRows;
}

bool liesBelow(const PageNode* block, const PageNode* crossing)
{
    return !reachesAbove(block, crossing) && block->box.top <= crossing->box.top + kEdgeSlackRows;
}

// Moves the blocks of the region that reach above the crossing block into a new region of kind
// Above at the front of the zone, merged into the first later region whose top is not lower and
// most of whose columns it shares. 0, or -2.
int liftBlocksAbove(PageNodePool& pool, const ZoneCut& cut, LayoutRecord* region)
{
    LayoutTables& tables = cut.tables;
    LayoutRecord* lifted = AddLayoutRecord(tables.regions, nullptr, nullptr, nullptr);
    if (lifted == nullptr)
        return -2;
    lifted->kind = LayoutKind::Above;
    for (PageNode* block = region->blocks; block != nullptr;) {
        PageNode* const next = block->next;
        if (reachesAbove(block, cut.crossing))
            MoveBlockToRegion(pool, tables, lifted->index, block);
        block = next;
    }
    if (lifted->blocks == nullptr) {
        if (lifted->index == tables.regions.count)
            ReleaseLastLayoutRecord(tables.regions);
        return 0;
    }
    RecomputeRegionBox(region);
    RelinkLayoutRecord(lifted, cut.zone, nullptr, cut.zone->firstChild);
    for (LayoutRecord* other = lifted->next; other != nullptr; other = other->next)
        if (other->blocks != nullptr && other->box.top >= lifted->box.top
            && BoxOverlapClassX(lifted->box, other->box, kMostPercent) == 0) {
            MergeRegionInto(lifted, other);
            break;
        }
    return 0;
}

// A region that the crossing block overlaps goes below when some of its blocks lie below the
// block, after those that reach above it are lifted out. 0, or -2.
int placeCrossedRegion(PageNodePool& pool, ZoneCut& cut, LayoutRecord* region)
{
    bool anyBelow = false, anyAbove = false;
    for (const PageNode* block = region->blocks; block != nullptr; block = block->next) {
        anyBelow = anyBelow || liesBelow(block, cut.crossing);
        anyAbove = anyAbove || reachesAbove(block, cut.crossing);
    }
    if (!anyBelow)
        return 0;
    if (anyAbove && liftBlocksAbove(pool, cut, region) == -2)
        return -2;
    RecomputeRegionBox(region);
    return moveToPart(cut, cut.below, region);
}

// Sends each region to its part: one in the crossing block's columns below it, one in its rows to
// its side; regions in both are placed by their blocks, regions in neither wait. 0, or -2.
int placeRegions(PageNodePool& pool, ZoneCut& cut)
{
    const PageBox& crossingBox = cut.crossing->box;
    for (LayoutRecord* region = cut.zone->firstChild; region != nullptr;) {
        LayoutRecord* const next = region->next;
        const bool columns = BoxesOverlapX(region->box, crossingBox), rows = BoxesOverlapY(region->box, crossingBox);
        int placed = 0;
        if (columns && rows)
            placed = placeCrossedRegion(pool, cut, region);
        else if (columns)
            placed = region->box.top < crossingBox.top ? moveToPart(cut, cut.below, region) : 0;
        else if (rows)
            placed = moveToPart(cut, crossingBox.left < region->box.right ? cut.right : cut.left, region);
        else
            cut.unplaced.push_back(region);
        if (placed == -2)
            return -2;
        region = next;
    }
    return 0;
}

// A part below alone that still overlaps what is left of the zone does not cut it.
bool partBelowStillOverlaps(const ZoneCut& cut)
{
    return cut.below != nullptr && cut.left == nullptr && cut.right == nullptr
        && BoxesOverlap(cut.zone->box, cut.below->box);
}

// Gives the regions of the part below back to the zone, each merged into the first region of the
// zone that shares its columns.
void takeBackPartBelow(const ZoneCut& cut)
{
    while (cut.below->firstChild != nullptr) {
        LayoutRecord* region = cut.below->firstChild;
        LayoutRecord* into = nullptr;
        for (LayoutRecord* z = cut.zone->firstChild; z != nullptr && into == nullptr; z = z->next)
            if (BoxesOverlapX(z->box, region->box))
                into = z;
        if (into != nullptr)
            MergeRegionInto(region, into);
        else
            MoveRegionToZone(cut.tables, cut.zone->index, region);
    }
    RecomputeZoneBox(cut.zone);
}

// Once there is a part below, the zone is the part above, and the waiting regions join the part
// on their side of the crossing block. 0, or -2.
int placeWaitingRegions(ZoneCut& cut)
{
    cut.zone->kind = LayoutKind::Above;
    cut.below->kind = LayoutKind::Below;
    const PageBox& crossingBox = cut.crossing->box;
    for (LayoutRecord* region : cut.unplaced) {
        int moved = 0;
        if (crossingBox.left >= region->box.right)
            moved = moveToPart(cut, cut.left, region);
        else if (region->box.left >= crossingBox.right)
            moved = moveToPart(cut, cut.right, region);
        if (moved == -2)
            return -2;
    }
    if (cut.zone->firstChild != nullptr)
        RecomputeZoneBox(cut.zone);
    return 0;
}

// The part on the right rejoins the part above when they share rows and another top-level block
// spans most of the columns of both.
void joinRightPartToPartAbove(const PageNodePool& pool, const ZoneCut& cut)
{
    if (cut.right == nullptr || cut.below == nullptr || cut.right->firstChild == nullptr
        || cut.zone->firstChild == nullptr || !BoxesOverlapY(cut.zone->box, cut.right->box))
        return;
    for (const PageNode* other = pool.firstTop; other != nullptr; other = other->next)
        if (other != cut.crossing && BoxOverlapClassX(other->box, cut.zone->box, kMostPercent) == 0
            && BoxOverlapClassX(other->box, cut.right->box, kMostPercent) == 0) {
            MoveZoneRegions(cut.right, cut.zone);
            return;
        }
}

// Splits the cut zone's regions at their columns: a vertical zone as a whole, otherwise the zone,
// the parts after it and one zone more. 1, or -2.
int splitPartsAtColumns(PageNodePool& pool, const ZoneCut& cut, int32_t zoneNumber)
{
    if (IsVerticalRecord(cut.zone))
        return SplitZoneRegionsByColumns(pool, zoneNumber, cut.tables) == -2 ? -2 : 1;
    const LayoutRecord* made[] = {cut.below, cut.left, cut.right};
    bool extra = true;
    for (LayoutRecord* z = cut.zone; z != nullptr; z = z->next) {
        if (SplitRegionsByColumns(pool, cut.tables, z, nullptr) == -2)
            return -2;
        const bool isNew = std::find(std::begin(made), std::end(made), z->next) != std::end(made);
        if (!isNew) {
            if (!extra)
                break;
            extra = false;
        }
    }
    return 1;
}

} // namespace

int SplitZoneAtCrossingBlock(PageNodePool& pool, int32_t zoneNumber, LayoutTables& tables)
{
    LayoutRecord* zone = tables.zones.at(zoneNumber);
    if (zone == nullptr || zone->firstChild == nullptr)
        return 2;
    const PageNode* crossing = FindCrossingLargeBlock(pool, zone);
    if (crossing == nullptr)
        return 2;
    ZoneCut cut {tables, zone, crossing};
    if (placeRegions(pool, cut) == -2)
        return -2;
    if (zone->firstChild != nullptr)
        RecomputeZoneBox(zone);
    if (partBelowStillOverlaps(cut)) {
        takeBackPartBelow(cut);
        return 2;
    }
    if (cut.below != nullptr && placeWaitingRegions(cut) == -2)
        return -2;
    joinRightPartToPartAbove(pool, cut);
    return splitPartsAtColumns(pool, cut, zoneNumber);
}

int SplitZoneRegionsByColumns(PageNodePool& pool, int32_t zoneNumber, LayoutTables& tables)
{
    LayoutRecord* start = tables.zones.at(zoneNumber);
    if (start == nullptr)
        return 0;
    const LayoutRecord* lastAtStart = tables.zones.at(tables.zones.count);
    int answer = 0;
    for (LayoutRecord* zone = start; zone != nullptr; zone = zone->next) {
        LayoutRecord* first = zone->firstChild;
        if (first != nullptr && first->blocks != nullptr && first->blocks->next != nullptr) {
            PageBox running = first->blocks->box;
            LayoutRecord* newZone = nullptr;
            LayoutRecord* newRegion = nullptr;
            for (PageNode* block = first->blocks->next; block != nullptr;) {
                PageNode* const next = block->next;
                if (BoxesOverlapX(block->box, running)) {
                    running = BoxUnion(running, block->box);
                } else {
                    if (newZone == nullptr) {
                        newZone = AddLayoutRecord(tables.zones, nullptr, zone, zone->next);
                        newRegion
                            = newZone != nullptr ? AddLayoutRecord(tables.regions, newZone, nullptr, nullptr) : nullptr;
                        if (newRegion == nullptr)
                            return -2;
                    }
                    MoveBlockToRegion(pool, tables, newRegion->index, block);
                }
                block = next;
            }
            first->box = running;
            if (newRegion != nullptr) {
                for (PageNode* block = newRegion->blocks; block != nullptr;) {
                    PageNode* const next = block->next;
                    if (BoxesOverlapX(block->box, first->box))
                        MoveBlockToRegion(pool, tables, first->index, block);
                    block = next;
                }
                if (newRegion->blocks == nullptr) {
                    if (newRegion->index == tables.regions.count)
                        ReleaseLastLayoutRecord(tables.regions);
                    if (newZone->index == tables.zones.count)
                        ReleaseLastLayoutRecord(tables.zones);
                } else if (first->blocks == nullptr) {
                    MergeRegionInto(newRegion, first);
                } else {
                    newZone->box = newRegion->box;
                    answer = 1;
                }
            }
            if (zone->firstChild != nullptr)
                zone->box = zone->firstChild->box;
        }
        if (zone == lastAtStart)
            break;
    }
    return answer;
}

namespace {

struct Gutter {
    int32_t left; // first empty column
    int32_t right; // last empty column
};

// The widest gutter between two side-by-side blocks of two or more lines of the region.
bool findGutter(const LayoutRecord* region, Gutter* gutter)
{
    bool found = false;
    for (const PageNode* a = region->blocks; a != nullptr; a = a->next)
        for (const PageNode* b = a->next; b != nullptr; b = b->next) {
            if (CountChildren(a) < kGutterBlockLines || CountChildren(b) < kGutterBlockLines
                || BoxesOverlapX(a->box, b->box)
                || !(BoxOverlapClassY(a->box, b->box, kMostPercent) == 0
                    || BoxOverlapClassY(b->box, a->box, kMostPercent) == 0)
                || BoxGapX(a->box, b->box) >= kGutterTags * a->tag())
                continue;
            const Gutter g {std::min(a->box.right, b->box.right) + 1, std::max(a->box.left, b->box.left) - 1};
            if (!found || g.right - g.left > gutter->right - gutter->left)
                *gutter = g;
            found = true;
        }
    return found;
}

} // namespace

int SplitVerticalZone(PageNodePool& pool, int32_t zoneNumber, LayoutTables& tables)
{
    LayoutRecord* zone = tables.zones.at(zoneNumber);
    if (zone == nullptr || zone->firstChild == nullptr || !IsVerticalRecord(zone))
        return 2;
    Gutter gutter;
    if (!findGutter(zone->firstChild, &gutter))
        return 2;
    // The blocks beyond the gutter start a zone of their own after this one.
    LayoutRecord* newZone = nullptr;
    LayoutRecord* newRegion = nullptr;
    for (PageNode* block = zone->firstChild->blocks; block != nullptr;) {
        PageNode* const next = block->next;
        if (block->box.left > gutter.right) {
            if (newZone == nullptr) {
                newZone = AddLayoutRecord(tables.zones, nullptr, zone, zone->next);
                newRegion = newZone != nullptr ? AddLayoutRecord(tables.regions, newZone, nullptr, nullptr) : nullptr;
                if (newRegion == nullptr)
                    return -2;
            }
            MoveBlockToRegion(pool, tables, newRegion->index, block);
        }
        block = next;
    }
    if (newRegion == nullptr)
        return 2;
    newZone->box = newRegion->box;
    newZone->kind = zone->kind;
    RecomputeZoneBox(zone);
    return 1;
}

namespace {

void markBlocks(LayoutRecord* region)
{
    for (PageNode* block = region->blocks; block != nullptr; block = block->next) {
        const int32_t lines = CountChildren(block);
        const bool shortLine = lines == 1 && block->box.width() < kShortLineTags * block->tag();
        block->measure = (shortLine ? 0x10000u : 0u) | static_cast<uint32_t>(lines & 0xFFFF);
    }
}

bool isShortLine(const PageNode* block)
{
    return (block->measure >> 16) == 1;
}

struct SpanningBand {
    int32_t top; // rows counted from the bottom
    int32_t bottom;
    int32_t gutter;
    int32_t tag;
};

// The widest qualifying gutter of the region under or over a spanning block, and its row band.
bool findSpanningBand(const LayoutRecord* region, SpanningBand* kept)
{
    bool found = false;
    for (const PageNode* p = region->blocks; p != nullptr; p = p->next) {
        if (isShortLine(p) || CountChildren(p) < kSpannedBlockLines)
            continue;
        for (const PageNode* v = region->blocks; v != nullptr; v = v->next) {
            if (v == p || !BoxesOverlapY(p->box, v->box) || BoxesOverlapX(p->box, v->box))
                continue;
            const PageBox pair = BoxUnion(p->box, v->box);
            const PageNode* w = nullptr;
            int32_t distance = 0;
            for (const PageNode* o = region->blocks; o != nullptr; o = o->next) {
                if (o == p || o == v || isShortLine(o) || BoxesOverlapY(o->box, p->box) || BoxesOverlapY(o->box, v->box)
                    || !BoxesOverlapX(o->box, p->box) || !BoxesOverlapX(o->box, v->box))
                    continue;
                const int32_t d = BoxGapY(o->box, pair);
                if (d < region->box.height() && (w == nullptr || d < distance)) {
                    w = o;
                    distance = d;
                }
            }
            if (w == nullptr)
                continue;
            const PageBox& l = p->box.left < v->box.left ? p->box : v->box;
            const PageBox& r = p->box.left < v->box.left ? v->box : p->box;
            const int32_t g = r.left - l.right - 1;
            if (!(g < std::min(kSpannedGutterTags * w->tag(), kSpannedGutterPixels)
                    && atLeastPercent(g, kMostPercent, w->tag())))
                continue;
            const bool wAbove = w->box.bottom > pair.top;
            SpanningBand band {
                wAbove ? w->box.bottom - 1 : pair.top, wAbove ? pair.bottom : w->box.top + 1, g, w->tag()};
            if (!found) {
                *kept = band;
                found = true;
                continue;
            }
            const int32_t shared = std::min(band.top, kept->top) - std::max(band.bottom, kept->bottom) + 1;
            if (band.gutter > kept->gutter && !atLeastPercent(shared, kNearlyAllPercent, band.top - band.bottom + 1)) {
                *kept = band;
            } else {
                kept->top = std::max(kept->top, band.top);
                kept->bottom = std::min(kept->bottom, band.bottom);
            }
        }
    }
    return found && atLeastPercent(kept->gutter, kMostPercent, kept->tag);
}

} // namespace

int SplitRegionAtSpanningBlock(PageNodePool& pool, int32_t zoneNumber, LayoutTables& tables)
{
    LayoutRecord* zone = tables.zones.at(zoneNumber);
    if (zone == nullptr || zone->firstChild == nullptr || IsVerticalRecord(zone))
        return 2;
    int answer = 2;
    for (LayoutRecord* region = zone->firstChild; region != nullptr; region = region->next) {
        markBlocks(region);
        SpanningBand band;
        if (!findSpanningBand(region, &band))
            continue;
        LayoutRecord* const oldNext = region->next;
        LayoutRecord* splitTarget = region;
        int moved = 0;
        if (band.top < region->box.top) {
            const int first = SplitRegionAtRow(pool, region, tables, band.top, 1);
            if (first == -2)
                return -2;
            moved |= first;
            LayoutRecord* lower = region->next != oldNext ? region->next : nullptr;
            if (lower != nullptr) {
                splitTarget = lower;
                if (BoxesOverlapY(lower->box, region->box)
                    && BoxOverlapClassX(region->box, lower->box, kNearlyAllPercent) == 0) {
                    MoveRegionAfter(region, nullptr);
                    splitTarget = region;
                }
            }
        }
        if (band.bottom > splitTarget->box.bottom) {
            const int second = SplitRegionAtRow(pool, splitTarget, tables, band.bottom, 0);
            if (second == -2)
                return -2;
            moved |= second;
        }
        if (moved != 0 && region->blocks != nullptr) {
            const int split = SplitRegionsByColumns(pool, tables, zone, oldNext);
            if (split == -2)
                return -2;
            answer = 1;
        }
    }
    return answer;
}

int SplitRegionAtRow(PageNodePool& pool, LayoutRecord* region, LayoutTables& tables, int32_t row, int side)
{
    LayoutRecord* lower = nullptr;
    for (PageNode* block = region->blocks; block != nullptr;) {
        PageNode* const next = block->next;
        const int32_t edge = side == 0 ? block->box.top : block->box.bottom;
        if (edge < row) {
            if (lower == nullptr) {
                lower = AddLayoutRecord(tables.regions, region->parent, region, region->next);
                if (lower == nullptr)
                    return -2;
                lower->kind = LayoutKind::Below;
            }
            MoveBlockToRegion(pool, tables, lower->index, block);
        }
        block = next;
    }
    if (region->blocks != nullptr)
        RecomputeRegionBox(region);
    return lower != nullptr ? 1 : 0;
}

int MoveRegionAfter(LayoutRecord* region, const LayoutRecord* stop)
{
    if (region->parent == nullptr || region->next == nullptr)
        return 0;
    if (region->next == stop)
        return 1;
    LayoutRecord* successor = region->next;
    RelinkLayoutRecord(region, region->parent, successor, successor->next);
    return 2;
}
