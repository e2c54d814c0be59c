/*
 * Searches the record list for the closest listed record on each side of a given one, and grows a
 * record by uniting it with what it intersects or nearly touches. MergeSmallComponent drives the
 * growing: it absorbs intersecting records, looks up the neighbours of the result, tries them in
 * turn and starts again after a success. Records are passed as indices, and a merge can move the
 * united record to the other index, so a caller goes on with the index it gets back. Dropped
 * records keep their place, so indices stay valid during the merging.
 */
#include "ocr/lines/ComponentNeighbours.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// How far beyond the tallest component the search for neighbours looks.
constexpr int32_t kSearchRows = 100;
constexpr int32_t kMostIntersecting = 10;

const CompRect& boxOf(const ComponentTable& table, int32_t index)
{
    return table.records[static_cast<size_t>(index)].box;
}

// Dropped records are passed over in both modes; skipTaken adds the taken ones.
bool listed(const ComponentTable& table, int32_t index, bool skipTaken)
{
    const int16_t direction = table.records[static_cast<size_t>(index)].direction;
    return direction != kRecordDropped && !(skipTaken && direction == kRecordTaken);
}

// Whether a gap (and the overlap across it) beats the best so far.
bool better(int32_t gap, int32_t overlap, int32_t bestGap, int32_t bestOverlap)
{
    return gap >= 0 && (gap < bestGap || (gap == bestGap && overlap > bestOverlap));
}

bool nearSquare(const CompRect& c)
{
    // The longer side may exceed the shorter by a tenth: 20 x 22 passes (220 >= 220), 20 x 23 does
    // not (220 < 230).
    const int32_t shorter = std::min(c.width(), c.height()), longer = std::max(c.width(), c.height());
    return shorter * 11 >= longer * 10;
}

} // namespace

void UpdateNeighbourRecords(const ComponentTable& table, int32_t record, int32_t candidate, NeighbourRecords& near)
{
    const CompRect &r = boxOf(table, record), &c = boxOf(table, candidate);
    const bool rows = CompRectsOverlapY(r, c), columns = CompRectsOverlapX(r, c);
    // Boxes sharing both rows and columns intersect, and boxes sharing neither stand diagonally;
    // neither kind belongs to one side, so nothing is updated.
    if (rows == columns)
        return;
    const auto across = [&](bool vertical) { return CompRectOverlapLength(r, c, !vertical); };
    const auto overlapOf = [&](int32_t best, bool vertical) {
        // An empty side counts as overlap -1 beside its gap of 999, so a candidate with a gap
        // above 999 is not recorded even there.
        return best < 0 ? -1 : CompRectOverlapLength(r, boxOf(table, best), !vertical);
    };
    if (rows) {
        const int32_t o = across(false);
        if (better(r.left - c.right, o, near.leftGap, overlapOf(near.left, false))) {
            near.left = candidate;
            near.leftGap = r.left - c.right;
        }
        if (better(c.left - r.right, o, near.rightGap, overlapOf(near.right, false))) {
            near.right = candidate;
            near.rightGap = c.left - r.right;
        }
    } else {
        const int32_t o = across(true);
        if (better(r.top - c.bottom, o, near.aboveGap, overlapOf(near.above, true))) {
            near.above = candidate;
            near.aboveGap = r.top - c.bottom;
        }
        if (better(c.top - r.bottom, o, near.belowGap, overlapOf(near.below, true))) {
            near.below = candidate;
            near.belowGap = c.top - r.bottom;
        }
    }
}

NeighbourRecords FindNeighbourRecords(const ComponentTable& table, int32_t record, bool skipTaken)
{
    NeighbourRecords near;
    const auto n = static_cast<int32_t>(table.records.size());
    if (record < 0 || record >= n)
        return near;
    const CompRect& r = boxOf(table, record);
    const int32_t reach = table.maxHeight + kSearchRows;
    // Far down the page the earlier records are walked back from the record; near the top the list
    // is short enough to walk from its head.
    int32_t from = 0;
    if (r.top - boxOf(table, 0).top > reach) {
        for (int32_t i = record - 1; i >= 0; --i) {
            // The list is ordered by top, so everything further back starts higher still. The walk
            // stops beyond the reach only once something above is known; until then it goes on to
            // the head of the list.
            if (boxOf(table, i).top < r.top - reach && near.above >= 0)
                break;
            if (listed(table, i, skipTaken))
                UpdateNeighbourRecords(table, record, i, near);
        }
        from = record + 1;
    }
    for (int32_t i = from; i < n; ++i) {
        // The same rule downwards: without a neighbour below, the walk runs to the end of the
        // list.
        if (boxOf(table, i).top > r.bottom + kSearchRows && near.below >= 0)
            break;
        if (i != record && listed(table, i, skipTaken))
            UpdateNeighbourRecords(table, record, i, near);
    }
    return near;
}

int32_t TryMergeWithNeighbour(ComponentTable& table, int32_t a, int32_t b, int32_t gap, const MergeLimits& limits)
{
    if (a < 0 || b < 0 || a == b)
        return -1;
    const CompRect &ra = boxOf(table, a), &rb = boxOf(table, b);
    // Only a pair of two near-square boxes is refused here; one near-square box may still join a
    // bar. With charWidth 24 a gap of 4 passes (20) and a gap of 5 does not (25).
    if ((nearSquare(ra) && nearSquare(rb)) || 5 * gap > table.charWidth)
        return -1;
    CompRect merged {};
    UnionCompRect(ra, rb, &merged);
    if (merged.width() > limits.maxWidth || merged.height() > limits.maxHeight)
        return -1;
    // The earlier record goes first, because the merge settles the place of the result by
    // comparing it with its second record.
    return MergeComponentRecords(table, std::min(a, b), std::max(a, b));
}

int32_t AbsorbOverlappingRecords(ComponentTable& table, int32_t record, const int32_t* others, int32_t count)
{
    for (int32_t i = 0; i < count && i < kMostIntersecting; ++i) {
        const int32_t other = others[i];
        if (other == record || table.records[static_cast<size_t>(other)].direction == kRecordDropped)
            continue;
        // Looked up again for each candidate, since the merge before may have enlarged the record
        // or moved it to another index.
        const CompRect &r = boxOf(table, record), &o = boxOf(table, other);
        CompRect merged {};
        UnionCompRect(r, o, &merged);
        // For widths 20 and 12 a union 39 wide goes on and one 40 wide is skipped; heights are
        // held to the same rule.
        if (merged.width() >= 2 * std::max(r.width(), o.width())
            || merged.height() >= 2 * std::max(r.height(), o.height()))
            continue;
        const bool alike = std::max(r.width(), o.width()) <= 4 * std::min(r.width(), o.width())
            && std::max(r.height(), o.height()) <= 4 * std::min(r.height(), o.height());
        // Boxes more than fourfold apart in width or height can still merge, but only when the
        // coverage test answers 0.
        if (!alike && CompRectCoverage(r, o, 50, false) != 0)
            continue;
        const int32_t kept = MergeComponentRecords(table, std::min(record, other), std::max(record, other));
        record = kept;
    }
    return record;
}

int32_t MergeIntersectingRecords(ComponentTable& table, int32_t record)
{
    std::array<int32_t, kMostIntersecting> found {};
    int32_t count = 0;
    const CompRect r = boxOf(table, record);
    for (int32_t i = 0; static_cast<size_t>(i) < table.records.size(); ++i) {
        if (i == record || !listed(table, i, false) || !CompRectsIntersect(r, boxOf(table, i)))
            continue;
        // An eleventh intersecting record ends the collection before anything has been merged.
        if (count == kMostIntersecting)
            return record;
        found[static_cast<size_t>(count++)] = i;
    }
    return AbsorbOverlappingRecords(table, record, found.data(), count);
}

int32_t MergeSmallComponent(ComponentTable& table, int32_t record, const MergeLimits& limits)
{
    if (record < 0 || static_cast<size_t>(record) >= table.records.size())
        return -1;
    // Each repeated round has dropped at least one more record, so the loop comes to an end.
    for (;;) {
        record = MergeIntersectingRecords(table, record);
        const NeighbourRecords near = FindNeighbourRecords(table, record, false);
        int32_t merged = -1;
        const std::array<std::pair<int32_t, int32_t>, 4> order = {{{near.above, near.aboveGap},
            {near.below, near.belowGap}, {near.left, near.leftGap}, {near.right, near.rightGap}}};
        for (const auto& [neighbour, gap] : order) {
            // An empty side arrives as index -1 and is refused there, so the order list needs no
            // check of its own.
            merged = TryMergeWithNeighbour(table, record, neighbour, gap, limits);
            if (merged >= 0)
                break;
        }
        if (merged < 0)
            return record;
        record = merged;
    }
}
