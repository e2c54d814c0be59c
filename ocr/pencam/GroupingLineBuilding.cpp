/*
 * Turns the loose pieces of the first line into text lines. Pieces are merged and filtered, then
 * linked from left to right into chains, with the chain's number kept in each piece's measure;
 * every chain becomes a line of its own, and lines may later be joined again across a dash. The
 * searches look only at later pieces in the list, so the pieces have to be sorted by left edge
 * first, and measure must be zero before labelling starts. Many steps can free lines or groups,
 * which is why the pointers are fetched anew between them.
 */
#include "ocr/pencam/GroupingLineBuilding.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/ArabicComponentPasses.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingComponentFilters.h"
#include "ocr/pencam/GroupingLinePasses.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

// Whether either piece's centre row lies inside the other's rows, the rows taken along a slant of
// `slant` rows per 1024 columns: on a turned page the next word of a line lies higher or lower by
// the slant times its distance, and a word of the line above or below can sit level with the end of
// a short line.
bool rowAligned(const PageNode* a, const PageNode* b, int32_t slant = 0)
{
    // The edge rows do not count, so a piece one or two rows high can contain no centre; it aligns
    // only through its own centre lying inside the other piece.
    auto inside = [](int32_t row, const PageNode* n) { return row > n->box.bottom && row < n->box.top; };
    // With a slant of 102 and b 200 columns to the right, a's centre is raised by 19 rows before
    // it is compared with b.
    const int32_t shift = slant * (centreColumn(b) - centreColumn(a)) / 1024;
    return inside(centreRow(a) + shift, b) || inside(centreRow(b) - shift, a);
}

// PieceDistance with the rows taken along a slant of `slant` rows per 1024 columns.
int32_t distanceAlong(const PageNode* a, const PageNode* b, int32_t slant)
{
    const int32_t columns = centreColumn(b) - centreColumn(a);
    // A row off the line costs as much as five columns: a piece 30 columns away and 10 rows off
    // scores 80 and loses to one of equal height 60 columns away on the line.
    return std::abs(columns) + 5 * std::abs(centreRow(b) - centreRow(a) - slant * columns / 1024)
        + std::abs(pieceHeight(a) - pieceHeight(b));
}

// The unlabelled piece after a that passes the test and lies nearest the reference (first of equals).
template <typename Accept>
PageNode* nearestCandidate(PageNode* a, const PageNode* reference, Accept accept, int32_t slant = 0)
{
    PageNode* best = nullptr;
    int32_t bestDistance = 0;
    // Starting behind a keeps the chain moving forward in the list.
    for (PageNode* b = a->next; b != nullptr; b = b->next) {
        // A nonzero measure means the piece already belongs to a chain.
        if (b->measure != 0 || !accept(b))
            continue;
        const int32_t distance = distanceAlong(reference, b, slant);
        if (best == nullptr || distance < bestDistance) {
            best = b;
            bestDistance = distance;
        }
    }
    return best;
}

// The row-band search of the general languages with the given gap limit.
PageNode* nextWithinGap(
    PageNode* a, int32_t (*gapLimit)(const PageNode*, const PageNode*, int32_t), int32_t e, int32_t slant = 0)
{
    return nearestCandidate(
        a, a,
        [&](const PageNode* b) {
            // The gap is negative for overlapping pieces and then passes; the comparison of the
            // centres is what rejects a piece standing more above or below a than beside it.
            return rowAligned(a, b, slant) && b->box.left - a->box.right < gapLimit(a, b, e)
                && std::abs(centreColumn(a) - centreColumn(b)) >= std::abs(centreRow(a) - centreRow(b));
        },
        slant);
}

int32_t threeHeights(const PageNode* a, const PageNode* b, int32_t /*e*/)
{
    return 3 * std::max(pieceHeight(a), pieceHeight(b));
}

bool isDash(const PageNode* p, int32_t m)
{
    const int32_t h = pieceHeight(p);
    const int32_t w = pieceWidth(p);
    // For m = 30 a dash is at most 8 rows high, wider than 60 columns and more than five times as
    // wide as high.
    return 10 * h < 3 * m && w > 5 * h && w > 2 * m;
}

// A flat piece lies low beside x when its top is below x's middle and near x's bottom.
bool liesLowBeside(const PageNode* p, const PageNode* x, int32_t lineHeight)
{
    // With x on rows 10 to 40 and a line height of 32, the top of p must lie below row 25 and no
    // lower than row 2, so the dash may hang a quarter of the height under x.
    return 2 * p->box.top < x->box.top + x->box.bottom && 4 * (x->box.bottom - p->box.top) <= lineHeight;
}

// Pieces up to half of t, such as dots or the dash itself, are stepped over because their rows say
// little about where the text stands; null when nothing taller follows.
const PageNode* firstTallFrom(const PageNode* from, int32_t t, bool forward)
{
    for (const PageNode* x = from; x != nullptr; x = forward ? x->next : x->prev) {
        if (2 * pieceHeight(x) > t)
            return x;
    }
    return nullptr;
}

const PageNode* lastChild(const PageNode* node)
{
    const PageNode* last = node->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

// The dash tests of two lines less than 2m apart: a dash at the start of the right line or the end
// of the left line, sitting low beside the text next to it.
bool dashJoins(const PageNode* left, const PageNode* right, int32_t tL, int32_t tR, int32_t m)
{
    // Both ends rely on the pieces being in left-edge order: the first child is the leftmost and
    // the last one closes the line.
    const PageNode* d = right->firstChild;
    if (d != nullptr && isDash(d, m) && d->next != nullptr
        && 7 * (d->next->box.left - left->box.right) < 10 * pieceWidth(d)) {
        // The dash has to fill over 70 percent of the space between the texts: a distance of 70
        // needs a width of 50. Once a dash at this end passes that test, its position alone
        // decides and the other end is not tried.
        const PageNode* x = firstTallFrom(d->next, tL, true);
        return x != nullptr && liesLowBeside(d, x, tR);
    }
    d = lastChild(left);
    if (d != nullptr && isDash(d, m) && d->prev != nullptr
        && 7 * (right->box.left - d->prev->box.right) < 10 * pieceWidth(d)) {
        const PageNode* x = firstTallFrom(d->prev, tL, false);
        return x != nullptr && liesLowBeside(d, x, tL);
    }
    return false;
}

} // namespace

PageNode* FindNextPiece(PageNode* a)
{
    // The limit depends on the two heights alone, so the 0 passed for e has no effect.
    return nextWithinGap(a, threeHeights, 0);
}

PageNode* FindNextPieceThaiHindi(const CGroupingGlimmet& grouping, PageNode* a, int32_t e, int32_t slant)
{
    if (!IsLargeCharHeight(e, grouping.height()))
        return nextWithinGap(a, threeHeights, 0, slant);
    // For large characters one overly tall piece must not stretch the gap: with e = 40 and a piece
    // 70 high the limit is 120, not 210. The lambda captures nothing, as it has to convert to a
    // plain function pointer, so e travels as an argument.
    return nextWithinGap(
        a,
        [](const PageNode* x, const PageNode* y, int32_t height) {
            return std::min(3 * height, threeHeights(x, y, 0));
        },
        e, slant);
}

// Takes the median slope between text-sized neighbours, in rows per 1024 columns, positive when
// the line climbs to the right. Run it after the measures are cleared and before labelling, since
// the neighbour search skips labelled pieces.
int32_t EstimateLineSlant(const CGroupingGlimmet& grouping, PageNode* line, int32_t e)
{
    auto textSized = [e](const PageNode* p) { return 2 * pieceHeight(p) >= e && 2 * pieceWidth(p) >= e; };
    std::vector<int32_t> slants;
    for (PageNode* a = line->firstChild; a != nullptr; a = a->next) {
        if (!textSized(a))
            continue;
        const PageNode* b = FindNextPieceThaiHindi(grouping, a, e);
        // Equal centres would divide by zero in the slope below.
        if (b == nullptr || !textSized(b) || centreColumn(b) <= centreColumn(a))
            continue;
        // A neighbour 120 columns to the right and 6 rows higher gives 51.
        slants.push_back(1024 * (centreRow(b) - centreRow(a)) / (centreColumn(b) - centreColumn(a)));
    }
    // Two slopes or fewer are too little evidence, and the page counts as level.
    if (slants.size() < 3)
        return 0;
    const auto middle = slants.begin() + static_cast<std::ptrdiff_t>(slants.size() / 2);
    // The median keeps a few pairs wrongly taken across two lines from tilting the result; for an
    // even count it is the upper of the middle two.
    std::nth_element(slants.begin(), middle, slants.end());
    return *middle;
}

PageNode* FindNextPieceJapanese(const CGroupingGlimmet& grouping, PageNode* a, int32_t e)
{
    // Only a low piece, up to 14 rows, gets the second search below: its own small height allows a
    // short gap and few rows to align with, so a taller piece of the same chain stands in for it.
    if (PageNode* next = FindNextPiece(a); next != nullptr || pieceHeight(a) > 14)
        return next;
    // Two thirds of e from e = 30 on, where it equals 20, and a flat 20 below that.
    const int32_t lowest = 2 * e >= 59 ? 2 * e / 3 : 20;
    const PageNode* reference = nullptr;
    for (const PageNode* p = a->prev; p != nullptr; p = p->prev) {
        if (a->box.left - p->box.right > 3 * e)
            break;
        const int32_t h = pieceHeight(p);
        // The label comparison needs a to be labelled already, which the chaining loop does before
        // each search.
        if (p->measure == a->measure && h > lowest && (e <= 20 || h < 2 * e)) {
            reference = p;
            break;
        }
    }
    if (reference == nullptr)
        return nullptr;
    const int32_t w = grouping.width();
    return nearestCandidate(a, reference, [&](const PageNode* b) {
        // With e = 30 and a width of 640, a piece starting right of column 512 must follow within
        // less than 15 columns, elsewhere within less than 30.
        const bool farRight = 5 * b->box.left > 4 * w && 2 * (b->box.left - a->box.right) >= e;
        return pieceHeight(b) <= 2 * e && !farRight && rowAligned(reference, b) && b->box.left - a->box.right < e
            && std::abs(centreColumn(reference) - centreColumn(b)) >= std::abs(centreRow(reference) - centreRow(b));
    });
}

// Makes one line for each label. The old line is freed once it is empty, so the caller must not
// use that pointer afterwards.
void SplitLineByChain(PageNodePool& pool, PageNode* line)
{
    PageNode* group = line->parent;
    while (PageNode* first = line->firstChild) {
        PageNode* chain = InsertGroupLineNode(pool, group, nullptr, group->firstChild, first->box, 0);
        if (chain == nullptr)
            break; // a full pool leaves the rest of the pieces in the old line
        for (PageNode* p = first->next; p != nullptr;) {
            PageNode* next = p->next;
            if (p->measure == first->measure)
                MoveGroupNodeToFront(pool, line, p, chain);
            p = next;
        }
        // The first piece moves last: its label is compared throughout the loop, and its place in
        // the old list is where the loop starts.
        MoveGroupNodeToFront(pool, line, first, chain);
    }
    if (line->firstChild == nullptr)
        FreeGroupSubtree(pool, line);
    // Each new line was made with the box of its first piece only. The column merge sizes its
    // profile from the line's box, so the boxes have to be right before it runs.
    RecomputeGroupBoxesAndDropEmpty(pool, group);
}

void ChainPiecesIntoLines(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    const bool arabic = grouping.isLanguage(GroupingLanguage::Arabic);
    const bool thai = grouping.isLanguage(GroupingLanguage::Thai);
    const bool hindi = grouping.isLanguage(GroupingLanguage::Hindi);
    const bool japanese = grouping.isLanguage(GroupingLanguage::Japanese);
    if (arabic) {
        // Repeated because a grown box can overlap pieces that an earlier pass left alone.
        while (MergeArabicComponentPieces(grouping, pool) == 1) { }
    } else if (!thai && !hindi) {
        while (MergeOverlappingPiecePairs(pool)) { }
    }
    int32_t e = 0;
    if (japanese)
        e = FilterPiecesByHeightJapanese(grouping, pool);
    else if (arabic)
        e = DropArabicEdgeComponents(grouping, pool);
    else if (thai)
        e = FilterPiecesByHeightThai(grouping, pool);
    else if (hindi)
        e = FilterPiecesByHeightHindi(grouping, pool);
    else
        e = FilterPiecesByHeight(grouping, pool);

    // Fetched only now, since the filters may have freed the first line.
    PageNode* line = firstGroupLine(pool);
    if (line == nullptr || line->firstChild == nullptr)
        return;
    // From here on measure holds the chain label, with 0 for none; what it held before is lost.
    for (PageNode* p = line->firstChild; p != nullptr; p = p->next)
        p->measure = 0;
    // Must come between clearing and labelling, as the estimate searches among unlabelled pieces.
    const int32_t slant = hindi ? EstimateLineSlant(grouping, line, e) : 0;
    uint32_t label = 0;
    for (PageNode* start = line->firstChild; start != nullptr; start = start->next) {
        if (start->measure != 0)
            continue;
        ++label;
        for (PageNode* p = start; p != nullptr;) {
            // Labelled before the search, so that the Japanese search can recognise the chain's
            // earlier pieces.
            p->measure = label;
            if (arabic)
                p = FindArabicSuccessor(grouping, p);
            else if (thai || hindi)
                p = FindNextPieceThaiHindi(grouping, p, e, slant);
            else if (japanese)
                p = FindNextPieceJapanese(grouping, p, e);
            else
                p = FindNextPiece(p);
        }
    }
    SplitLineByChain(pool, line);
    MergePiecesByColumns(pool);
    if (PageNode* group = GetFirstGroup(pool)) {
        // Moving pieces to the front and replacing them by joined ones upset the order, and the
        // dash tests need it back.
        for (PageNode* l = group->firstChild; l != nullptr; l = l->next)
            SortGroupChildrenByLeftThenRight(pool, l, true);
    }
}

bool BuildLines(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    // The chaining, the pair merge and the Japanese cut all depend on left-edge order.
    if (PageNode* line = firstGroupLine(pool))
        SortGroupChildrenByLeftThenRight(pool, line, true);
    ChainPiecesIntoLines(grouping, pool);
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return true;
    if (grouping.isLanguage(GroupingLanguage::Hindi) || grouping.isLanguage(GroupingLanguage::Thai))
        SortGroupChildrenByWidth(pool, group, false);
    // Arabic and Hindi lines go on as chained, without this merge or the dash join.
    if (!grouping.isLanguage(GroupingLanguage::Arabic) && !grouping.isLanguage(GroupingLanguage::Hindi)) {
        while (grouping.linePasses().MergeLinesPass(grouping, pool) == 1) { }
        JoinLinesAcrossDash(grouping, pool);
    }
    group = GetFirstGroup(pool);
    // Only after the dash join, which still looks for bridging pieces in the second group.
    if (group != nullptr && group->next != nullptr)
        FreeGroupTopNode(pool, group->next);
    return true;
}

bool TestBridgingPiece(
    const PageNode* piece, const PageNode* leftLine, const PageNode* rightLine, int32_t leftHeight, int32_t rightHeight)
{
    const int32_t h = pieceHeight(piece);
    const int32_t w = pieceWidth(piece);
    // With heights 30 and 40 the piece may reach under 6 columns into the left line and under 8
    // into the right, must be lower than 15 rows and, for an opening of 100 columns, wider than
    // 70.
    if (!(piece->box.left > leftLine->box.right - leftHeight / 5
            && piece->box.right < rightLine->box.left + rightHeight / 5
            && 10 * h < 5 * std::min(leftHeight, rightHeight) && 5 * h < w
            && 7 * (rightLine->box.left - leftLine->box.right) < 10 * w
            && piece->box.top < std::min(leftLine->box.top, rightLine->box.top)))
        return false;
    if (const PageNode* x = firstTallFrom(rightLine->firstChild, rightHeight, true);
        x != nullptr && liesLowBeside(piece, x, rightHeight))
        return true;
    // Low beside the text on one side is enough; the left line is searched backwards from its end,
    // next to the opening.
    const PageNode* x = firstTallFrom(lastChild(leftLine), leftHeight, false);
    return x != nullptr && liesLowBeside(piece, x, leftHeight);
}

// The target node survives and the source is freed, so callers may go on with the target only.
bool JoinLines(PageNodePool& pool, PageNode* source, PageNode* target)
{
    while (PageNode* p = source->firstChild)
        MoveGroupNodeToFront(pool, source, p, target);
    FreeGroupSubtree(pool, source);
    SortGroupChildrenByLeftThenRight(pool, target, true);
    MergeLinePiecesByColumns(pool, target);
    // Sorted again because the column merge puts new pieces in place of the old ones.
    SortGroupChildrenByLeftThenRight(pool, target, true);
    return true;
}

bool JoinLinesAcrossDash(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return false;
    bool joined = false;
    for (PageNode* q = group->firstChild; q != nullptr; q = q->next) {
        for (PageNode* s = group->firstChild; s != nullptr;) {
            // Read before a join, which frees s.
            PageNode* nextS = s->next;
            if (s == q || pieceHeight(q) < 20 || pieceHeight(s) < 20) {
                s = nextS;
                continue;
            }
            // Measured anew for each pair, since q may have grown through an earlier join.
            const int32_t tQ = MeasureLine(grouping, q).typicalHeight;
            const int32_t tS = MeasureLine(grouping, s).typicalHeight;
            const int32_t m = std::min(tQ, tS);
            const int32_t mx = std::max(tQ, tS);
            const int32_t columnOverlap = std::min(q->box.right, s->box.right) - std::max(q->box.left, s->box.left);
            const int32_t rowOverlap = std::min(q->box.top, s->box.top) - std::max(q->box.bottom, s->box.bottom) + 1;
            // Heights of 24 and 40 pass, 24 and 48 do not; for 24 the lines must share more than
            // 12 rows. An overlap of -2 means one empty column between them.
            if (m < 20 || columnOverlap > -2 || 10 * rowOverlap <= 5 * m || mx >= 2 * m) {
                s = nextS;
                continue;
            }
            // A line ending at column 100 and one starting at 103 overlap by -3, which leaves 2
            // empty columns.
            const int32_t gap = -columnOverlap - 1;
            PageNode* left = q->box.left < s->box.left ? q : s;
            PageNode* right = left == q ? s : q;
            const int32_t tL = left == q ? tQ : tS;
            const int32_t tR = left == q ? tS : tQ;
            bool join = false;
            if (gap < 2 * m)
                join = dashJoins(left, right, tL, tR, m);
            if (!join && gap > 2 * m) {
                // For wider gaps the dash is sought as a line of its own with a single piece. It
                // stays where it is when the two lines join.
                for (const PageNode* other = group->firstChild; other != nullptr && !join; other = other->next) {
                    if (other != q && other != s && other->firstChild != nullptr && other->firstChild->next == nullptr)
                        join = TestBridgingPiece(other->firstChild, left, right, tL, tR);
                }
            }
            // The widest gaps, over twice the larger height, may also be bridged by the first
            // piece of a line in the second group.
            if (!join && gap > 2 * mx && group->next != nullptr) {
                for (const PageNode* other = group->next->firstChild; other != nullptr && !join; other = other->next) {
                    if (other->firstChild != nullptr)
                        join = TestBridgingPiece(other->firstChild, left, right, tL, tR);
                }
            }
            if (join) {
                // s goes into q, so the outer loop can carry on from q.
                JoinLines(pool, s, q);
                joined = true;
            }
            s = nextS;
        }
    }
    return joined;
}
