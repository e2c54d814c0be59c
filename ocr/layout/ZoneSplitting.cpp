#include "ocr/layout/ZoneSplitting.h"

#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/LayoutStage.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <vector>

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
                    || other->box.height() < 3 * b->tag())
                    continue;
                bool apart = true;
                for (const PageNode* kept : collected)
                    apart = apart && BoxOverlapClassX(kept->box, other->box, 10) != 0;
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
    return BoxOverlapLength(block->box, large->box, 0) * 10 >= 8 * large->box.width()
        && 6 * block->box.width() >= 5 * large->box.width();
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
        if (!(BoxContains(zone->box, k->box) || BoxOverlapClassX(zone->box, k->box, 95) != 0)
            || k->box.width() < 4 * k->tag())
            continue;
        if (!stacked && BlockBelongsToRecord(zone, k) == 1)
            continue;
        if (crosses(zone, k, stacked))
            return k;
    }
    return nullptr;
}

namespace {

// A zone made on first use right after the zone; none when the table is full.
LayoutRecord* zoneAfter(LayoutTables& tables, LayoutRecord*& made, LayoutRecord* zone)
{
    if (made == nullptr)
        made = AddLayoutRecord(tables.zones, nullptr, zone, zone->next);
    return made;
}

int moveToZone(LayoutTables& tables, LayoutRecord*& made, LayoutRecord* zone, LayoutRecord* region)
{
    LayoutRecord* target = zoneAfter(tables, made, zone);
    return target != nullptr ? MoveRegionToZone(tables, target->index, region) : -2;
}

// Moves the blocks of the region that lie above the block into a new region of kind Above at the
// front of the zone, merged into a region of the zone above it that it spans. 0, or -2.
int liftBlocksAbove(
    PageNodePool& pool, LayoutTables& tables, LayoutRecord* zone, LayoutRecord* region, const PageNode* k)
{
    LayoutRecord* lifted = AddLayoutRecord(tables.regions, nullptr, nullptr, nullptr);
    if (lifted == nullptr)
        return -2;
    lifted->kind = LayoutKind::Above;
    for (PageNode* block = region->blocks; block != nullptr;) {
        PageNode* const next = block->next;
        if (block->box.bottom > k->box.bottom - 5)
            MoveBlockToRegion(pool, tables, lifted->index, block);
        block = next;
    }
    if (lifted->blocks == nullptr) {
        if (lifted->index == tables.regions.count)
            ReleaseLastLayoutRecord(tables.regions);
        return 0;
    }
    RecomputeRegionBox(region);
    RelinkLayoutRecord(lifted, zone, nullptr, zone->firstChild);
    for (LayoutRecord* other = lifted->next; other != nullptr; other = other->next)
        if (other->blocks != nullptr && other->box.top >= lifted->box.top
            && BoxOverlapClassX(lifted->box, other->box, 80) == 0) {
            MergeRegionInto(lifted, other);
            break;
        }
    return 0;
}

} // namespace

int SplitZoneAtCrossingBlock(PageNodePool& pool, int32_t zoneNumber, LayoutTables& tables)
{
    LayoutRecord* zone = tables.zones.at(zoneNumber);
    if (zone == nullptr || zone->firstChild == nullptr)
        return 2;
    const PageNode* k = FindCrossingLargeBlock(pool, zone);
    if (k == nullptr)
        return 2;
    LayoutRecord* below = nullptr;
    LayoutRecord* left = nullptr;
    LayoutRecord* right = nullptr;
    std::vector<LayoutRecord*> unplaced;
    for (LayoutRecord* r = zone->firstChild; r != nullptr;) {
        LayoutRecord* const next = r->next;
        const bool columns = BoxesOverlapX(r->box, k->box), rows = BoxesOverlapY(r->box, k->box);
        if (columns && rows) {
            bool anyBelow = false, anyAbove = false;
            for (const PageNode* block = r->blocks; block != nullptr; block = block->next) {
                const bool isBelow = block->box.bottom <= k->box.bottom - 5 && block->box.top <= k->box.top + 5;
                anyBelow = anyBelow || isBelow;
                anyAbove = anyAbove || block->box.bottom > k->box.bottom - 5;
            }
            if (anyBelow) {
                if (anyAbove && liftBlocksAbove(pool, tables, zone, r, k) == -2)
                    return -2;
                RecomputeRegionBox(r);
                if (moveToZone(tables, below, zone, r) == -2)
                    return -2;
            }
        } else if (columns) {
            if (r->box.top < k->box.top && moveToZone(tables, below, zone, r) == -2)
                return -2;
        } else if (rows) {
            if (k->box.left < r->box.right ? moveToZone(tables, right, zone, r) == -2
                                           : moveToZone(tables, left, zone, r) == -2)
                return -2;
        } else {
            unplaced.push_back(r);
        }
        r = next;
    }
    if (zone->firstChild != nullptr)
        RecomputeZoneBox(zone);
    if (below != nullptr && left == nullptr && right == nullptr && BoxesOverlap(zone->box, below->box)) {
        while (below->firstChild != nullptr) {
            LayoutRecord* r = below->firstChild;
            LayoutRecord* into = nullptr;
            for (LayoutRecord* z = zone->firstChild; z != nullptr && into == nullptr; z = z->next)
                if (BoxesOverlapX(z->box, r->box))
                    into = z;
            if (into != nullptr)
                MergeRegionInto(r, into);
            else
                MoveRegionToZone(tables, zone->index, r);
        }
        RecomputeZoneBox(zone);
        return 2;
    }
    if (below != nullptr) {
        zone->kind = LayoutKind::Above;
        below->kind = LayoutKind::Below;
        for (LayoutRecord* r : unplaced) {
            int moved = 0;
            if (k->box.left >= r->box.right)
                moved = moveToZone(tables, left, zone, r);
            else if (r->box.left >= k->box.right)
                moved = moveToZone(tables, right, zone, r);
            if (moved == -2)
                return -2;
        }
        if (zone->firstChild != nullptr)
            RecomputeZoneBox(zone);
    }
    if (right != nullptr && below != nullptr && right->firstChild != nullptr && zone->firstChild != nullptr
        && BoxesOverlapY(zone->box, right->box)) {
        for (const PageNode* other = pool.firstTop; other != nullptr; other = other->next)
            if (other != k && BoxOverlapClassX(other->box, zone->box, 80) == 0
                && BoxOverlapClassX(other->box, right->box, 80) == 0) {
                MoveZoneRegions(right, zone);
                break;
            }
    }
    if (IsVerticalRecord(zone))
        return SplitZoneRegionsByColumns(pool, zoneNumber, tables) == -2 ? -2 : 1;
    const LayoutRecord* made[] = {below, left, right};
    bool extra = true;
    for (LayoutRecord* z = zone; z != nullptr; z = z->next) {
        if (SplitRegionsByColumns(pool, tables, z, nullptr) == -2)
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
            if (CountChildren(a) < 2 || CountChildren(b) < 2 || BoxesOverlapX(a->box, b->box)
                || !(BoxOverlapClassY(a->box, b->box, 80) == 0 || BoxOverlapClassY(b->box, a->box, 80) == 0)
                || BoxGapX(a->box, b->box) >= 4 * a->tag())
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
        const bool shortLine = lines == 1 && block->box.width() < 5 * block->tag();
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
        if (isShortLine(p) || CountChildren(p) < 3)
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
            if (!(g < std::min(5 * w->tag(), 150) && 10 * g >= 8 * w->tag()))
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
            if (band.gutter > kept->gutter && 100 * shared < 95 * (band.top - band.bottom + 1)) {
                *kept = band;
            } else {
                kept->top = std::max(kept->top, band.top);
                kept->bottom = std::min(kept->bottom, band.bottom);
            }
        }
    }
    return found && 10 * kept->gutter >= 8 * kept->tag;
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
                if (BoxesOverlapY(lower->box, region->box) && BoxOverlapClassX(region->box, lower->box, 95) == 0) {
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
