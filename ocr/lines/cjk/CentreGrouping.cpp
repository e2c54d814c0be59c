/*
 * Forms lines inside a block by comparing line boxes. GroupCjkLines takes the blocks one by one:
 * GroupLinesByCentres numbers the lines, joins the numbers of aligned ones and lets
 * RegroupLinesByNumber gather each group under a new line, after which MergeOverlappingLines runs
 * until it finds nothing more to merge. A line's measure carries its number between these steps,
 * so whatever it held before is lost. DropLargeComponents stands apart and only frees characters.
 */
#include "ocr/lines/cjk/CentreGrouping.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/LineGeometry.h"
#include "ocr/lines/cjk/LineGroups.h"
#include "ocr/lines/cjk/LineMergePasses.h"
#include "ocr/lines/cjk/TreePruning.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kKeptApart = 9999;

int32_t centreRow(const PageBox& box)
{
    return (box.top + box.bottom) / 2;
}

int32_t centreColumn(const PageBox& box)
{
    return (box.left + box.right) / 2;
}

// Rows count upwards, so bottom is the smaller bound; both bounds belong to the band.
bool within(int32_t value, const PageBox& box)
{
    return value >= box.bottom && value <= box.top;
}

} // namespace

int DropLargeComponents(PageNodePool& pool)
{
    FreeCharsWhere(pool, [](const PageNode*, const PageNode* c) {
        const int32_t w = c->box.width(), h = c->box.height();
        // The sum equals (h + 8) x (w + 8) + 192, so the limit is close to an area with a margin.
        // A square of 169 gives 31,521 and stays; one of 170 gives 31,876 and goes.
        return (h + w) * 8 + h * w + 256 > 31744;
    });
    return 1;
}

bool LineCentresAlign(const PageNode* a, const PageNode* b)
{
    return within(centreRow(a->box), b->box) && within(centreRow(b->box), a->box)
        && std::abs(centreColumn(a->box) - centreColumn(b->box)) < 4 * std::max(a->box.height(), b->box.height());
}

std::vector<int32_t> CollectAlignedLines(const PageNode* block, const PageNode* line)
{
    std::vector<int32_t> numbers;
    for (const PageNode* other = block->firstChild; other != nullptr; other = other->next)
        if (other != line && LineCentresAlign(line, other))
            numbers.push_back(static_cast<int32_t>(other->measure));
    return numbers;
}

// Grouping is transitive: if a aligns with b and b with c, all three share a label even when a and
// c do not align. The measures serve as indices into the groups until label() has run, so they may
// be replaced only after the last join.
int GroupLinesByCentres(PageNodePool& pool, PageNode* block)
{
    LineGroups groups;
    groups.number(block);
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
        for (int32_t other : CollectAlignedLines(block, line))
            groups.join(static_cast<int32_t>(line->measure), other);
    groups.label();
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
        line->measure = static_cast<uint32_t>(groups.labelOf(static_cast<int32_t>(line->measure)));
    return RegroupLinesByNumber(pool, block);
}

int RegroupLinesByNumber(PageNodePool& pool, PageNode* block)
{
    for (PageNode* first = block->firstChild; first != nullptr;) {
        bool shared = false;
        // Looking at later lines is enough, because earlier lines of the same number have already
        // been gathered.
        for (const PageNode* other = first->next; other != nullptr && !shared; other = other->next)
            shared = other->measure == first->measure;
        if (!shared) {
            first = first->next;
            continue;
        }
        PageNode* gathered = InsertPageLineNode(pool, block, first->prev, first, first->box, 0);
        if (gathered == nullptr) {
            first = first->next;
            continue;
        }
        gathered->flags = first->flags;
        gathered->measure = first->measure;
        for (PageNode* line = first; line != nullptr;) {
            // The successor is read first, since merging frees the line.
            PageNode* next = line->next;
            if (line->measure == gathered->measure)
                MergeLineInto(pool, line, gathered, false);
            line = next;
        }
        UpdateNodeBox(gathered, true);
        first = gathered->next;
    }
    return 1;
}

int MergeOverlappingLines(PageNodePool& pool, PageNode* block)
{
    int merged = 0;
    for (PageNode* a = block->firstChild; a != nullptr; a = a->next) {
        if (a->measure == kKeptApart)
            continue;
        for (PageNode* b = a->next; b != nullptr;) {
            PageNode* next = b->next;
            PageBox common {};
            if (b->measure != kKeptApart && BoxIntersection(a->box, b->box, &common)) {
                // The product of two 16-bit extents can exceed 32 bits.
                const int64_t shared = static_cast<int64_t>(common.width()) * common.height();
                const int64_t smaller = std::min(static_cast<int64_t>(a->box.width()) * a->box.height(),
                    static_cast<int64_t>(b->box.width()) * b->box.height());
                // With a smaller line of 100 x 20 = 2,000 pixels, a common area of 1,600 is not
                // enough and 1,601 is.
                if (shared * 10 > 8 * smaller) {
                    MergeLineInto(pool, b, a, false);
                    // The grown box counts at once for the lines still to come, but not for those
                    // already passed over; that is why GroupCjkLines repeats the pass.
                    UpdateNodeBox(a, true);
                    SortChildrenByLeft(a);
                    merged = 1;
                }
            }
            b = next;
        }
    }
    return merged;
}

int GroupCjkLines(PageNodePool& pool)
{
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next) {
        GroupLinesByCentres(pool, block);
        for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
            SortChildrenByLeft(line);
        while (MergeOverlappingLines(pool, block) != 0) { }
    }
    return 1;
}
