/*
 * Joins and splits the text lines of a page tree, judging by the boxes of lines and of the pieces
 * under them. One path merges lines of the first group in pairs, by position, gap and typical
 * height, and moves the pieces of one line into the other. The second path goes through all
 * groups: it labels aligned pieces, splits lines by label, merges pieces by columns, sorts them
 * and joins lines until a pass changes nothing. Both change the tree in the pool directly. The
 * second also overwrites the measure of the pieces, while a line's measure can bar it from
 * merging.
 */
#include "ocr/pencam/GroupingRegroup.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingComponentFilters.h"
#include "ocr/pencam/GroupingLineBuilding.h"
#include "ocr/pencam/GroupingLineMerging.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kNeverMerged = 9999;
constexpr uint16_t kSpaceCode = 32;

// Edges are inclusive, so one common column is enough: 0 to 10 and 10 to 20 share, 0 to 10 and 11
// to 20 do not.
bool sharesColumns(const PageBox& a, const PageBox& b)
{
    return a.left <= b.right && b.left <= a.right;
}

// Bottom is the smaller row number and top the larger, so bottom plays the part that left plays
// for columns.
bool sharesRows(const PageBox& a, const PageBox& b)
{
    return a.bottom <= b.top && b.bottom <= a.top;
}

PageNode* lastChild(PageNode* node)
{
    PageNode* last = node->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

// Takes the piece out of its line and links it into the line after `after` (at the front for none).
void relinkPiece(PageNode* piece, PageNode* line, PageNode* after)
{
    // The piece must leave its old chain before after->next is read, or the new links could point
    // back at it when both places are in one line. A first piece has no prev, so its old parent's
    // firstChild moves on instead.
    PageNode* from = piece->parent;
    if (piece->prev != nullptr)
        piece->prev->next = piece->next;
    else if (from != nullptr)
        from->firstChild = piece->next;
    if (piece->next != nullptr)
        piece->next->prev = piece->prev;
    piece->parent = line;
    piece->prev = after;
    piece->next = after != nullptr ? after->next : line->firstChild;
    if (piece->next != nullptr)
        piece->next->prev = piece;
    if (after != nullptr)
        after->next = piece;
    else
        line->firstChild = piece;
}

// Capping the width at the height keeps a long piece of touching characters from raising the gap a
// space needs: 120 by 40 counts as 40.
int32_t cappedWidth(const PageNode* p)
{
    return std::min(pieceWidth(p), pieceHeight(p));
}

// G's pieces join A on G's side, after a space piece when the gap between the facing pieces is
// wider than 0.6 of the wider of them.
void mergeInto(PageNodePool& pool, PageNode* a, PageNode* g)
{
    // Equal left edges are decided by the right edge. Both lines must hold a piece, because the
    // facing pieces are read without a check; RegroupMergeLines skips empty lines.
    const bool gLeft = g->box.left < a->box.left || (g->box.left == a->box.left && g->box.right < a->box.right);
    PageNode* aFacing = gLeft ? a->firstChild : lastChild(a);
    PageNode* gFacing = gLeft ? lastChild(g) : g->firstChild;
    const PageNode* leftPiece = gLeft ? gFacing : aFacing;
    const PageNode* rightPiece = gLeft ? aFacing : gFacing;
    PageNode* after = gLeft ? nullptr : aFacing;
    const int32_t gap = gLeft ? a->box.left - g->box.right : g->box.left - a->box.right;
    // Facing pieces of 30 by 40 and 90 by 40 have capped widths 30 and 40, so a gap of 24 adds no
    // space and 25 does.
    if (10 * gap > 6 * std::max(cappedWidth(aFacing), cappedWidth(gFacing))) {
        const PageBox space {static_cast<int16_t>(leftPiece->box.right + 1), gFacing->box.top,
            static_cast<int16_t>(rightPiece->box.left - 1), gFacing->box.bottom};
        PageNode* node = InsertGroupCharNode(pool, a, after, gLeft ? aFacing : nullptr, space, 0);
        // Without a node the lines still merge, just with no space between them. On the right the
        // space becomes the anchor for g's pieces; on the left it already stands before a's first
        // piece, and g's pieces go in at the front.
        if (node != nullptr) {
            node->candCount = 1;
            node->candCodes[0] = kSpaceCode;
            if (!gLeft)
                after = node;
        }
    }
    // relinkPiece overwrites next, so it is saved first. Moving the anchor along keeps g's pieces
    // in their order.
    for (PageNode* p = g->firstChild; p != nullptr;) {
        PageNode* next = p->next;
        relinkPiece(p, a, after);
        after = p;
        p = next;
    }
    // The pieces have to be out of g by now, since its whole subtree is freed. The box of a still
    // describes the old pieces until it is recomputed.
    FreeGroupSubtree(pool, g);
    RecomputeGroupBox(pool, a);
}

// The right height must lie above 0.6 and below 1.3 of the left one: for 40 on the left, 25 to 51
// pass.
bool heightsAlike(int32_t tLeft, int32_t tRight)
{
    return 10 * tRight < 13 * tLeft && 6 * tLeft < 10 * tRight;
}

// Box positions and gaps are checked first, and TestSameLine has the last word on each path that
// can answer true.
bool shouldMerge(
    const CGroupingGlimmet& grouping, PageNode* a, PageNode* g, const LineMeasure& ma, const LineMeasure& mg)
{
    const bool gLeft = g->box.left < a->box.left;
    const PageNode* lf = gLeft ? g : a;
    const PageNode* rt = gLeft ? a : g;
    const LineMeasure& mLf = gLeft ? mg : ma;
    const LineMeasure& mRt = gLeft ? ma : mg;
    const int32_t imgW = grouping.width();
    const bool alike = heightsAlike(mLf.typicalHeight, mRt.typicalHeight);
    auto same = [&] { return TestSameLine(a, g, ma.typicalHeight, mg.typicalHeight, ma.count, mg.count); };
    const bool columns = sharesColumns(a->box, g->box);
    // For overlapping boxes, a single piece starting further left goes straight to the line test.
    // Otherwise the columns may overlap only slightly, and the right line needs two pieces, a
    // similar height and an end before 85% of the picture width.
    if (columns && sharesRows(a->box, g->box)) {
        if (gLeft && mg.count == 1)
            return same();
        return mRt.count >= 2 && alike && lf->box.right - rt->box.left <= 9 && 100 * rt->box.right < 85 * imgW
            && same();
    }
    if (columns)
        return false;
    // From here on the boxes share no column, so c is positive. It is judged in units of the
    // larger typical height m.
    const int32_t c = std::max(a->box.left, g->box.left) - std::min(a->box.right, g->box.right);
    const int32_t m = std::max(ma.typicalHeight, mg.typicalHeight);
    if (10 * c >= 35 * m)
        return false;
    const int32_t wLf = pieceWidth(lf), wRt = pieceWidth(rt);
    // A pair is held to stricter terms when its gap is wide, when the left line starts beyond the
    // first quarter of the picture, or when it reaches past that quarter and is the dominant one
    // in width.
    const bool restricted = 10 * c >= 20 * m || 4 * lf->box.left >= imgW
        || (4 * lf->box.right >= imgW && wLf >= wRt && (!alike || 3 * wLf >= 4 * wRt));
    if (!restricted)
        return same();
    // With m = 40, a restricted pair needs a gap below 60, while an unrestricted one may have up
    // to 79.
    return 10 * c < 15 * m && mRt.count >= 2 && alike && 100 * rt->box.right < 85 * imgW && same();
}

// The product is widened to 64 bits first, since two spans of 16-bit coordinates can exceed 32
// bits when multiplied.
int64_t boxArea(const PageBox& b)
{
    return static_cast<int64_t>(b.right - b.left + 1) * (b.top - b.bottom + 1);
}

int64_t overlapArea(const PageBox& a, const PageBox& b)
{
    const int32_t w = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    const int32_t h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom) + 1;
    return w > 0 && h > 0 ? static_cast<int64_t>(w) * h : 0;
}

} // namespace

int RegroupMergeLines(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return 0;
    int merged = 0;
    for (PageNode* a = group->firstChild; a != nullptr; a = a->next) {
        if (a->measure == kNeverMerged || a->firstChild == nullptr)
            continue;
        LineMeasure ma = MeasureLine(grouping, a);
        // The scan restarts at the first line for each a, so a can also absorb lines that stand
        // before it.
        for (PageNode* g = group->firstChild; g != nullptr;) {
            // mergeInto frees g, so its successor is saved beforehand.
            PageNode* next = g->next;
            if (g != a && g->measure != kNeverMerged && g->firstChild != nullptr) {
                const LineMeasure mg = MeasureLine(grouping, g);
                if (shouldMerge(grouping, a, g, ma, mg)) {
                    mergeInto(pool, a, g);
                    // The line has grown, so the candidates that follow are compared with its new
                    // measure. Those already passed are not, which is why a further call can still
                    // find a merge.
                    ma = MeasureLine(grouping, a);
                    merged = 1;
                }
            }
            g = next;
        }
    }
    return merged;
}

bool TestCentreAligned(const PageNode* p, const PageNode* q)
{
    const auto inside = [](const PageNode* x, const PageNode* y) {
        const int32_t c = centreRow(x);
        return c > y->box.bottom && c < y->box.top;
    };
    const int32_t larger = std::max(pieceHeight(p), pieceHeight(q));
    return (inside(p, q) || inside(q, p)) && std::abs(centreColumn(p) - centreColumn(q)) < 3 * larger;
}

// Labels may repeat once pieces have been joined, so the count is of pieces, not of distinct
// labels.
int32_t CollectAlignedLabels(
    const PageNode* line, const PageNode* piece, std::vector<uint32_t>& labels, uint32_t& least)
{
    labels.clear();
    least = piece->measure;
    for (const PageNode* q = line->firstChild; q != nullptr; q = q->next) {
        // The piece is accepted by identity because it can fail the test against itself: a piece
        // one row high has no row strictly inside its edges.
        if (q == piece || TestCentreAligned(piece, q)) {
            labels.push_back(q->measure);
            least = std::min(least, q->measure);
        }
    }
    return static_cast<int32_t>(labels.size());
}

bool RelabelAlignedPieces(PageNodePool& pool, PageNode* line)
{
    uint32_t label = 0;
    for (PageNode* p = line->firstChild; p != nullptr; p = p->next)
        p->measure = ++label;
    std::vector<uint32_t> labels;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        uint32_t least = 0;
        CollectAlignedLabels(line, p, labels, least);
        // Renaming each holder of a collected label, not just the aligned pieces, makes alignment
        // carry over: if 1 aligns with 3 and 3 with 2, all three end with label 1.
        for (PageNode* q = line->firstChild; q != nullptr; q = q->next) {
            if (std::find(labels.begin(), labels.end(), q->measure) != labels.end())
                q->measure = least;
        }
    }
    SplitLineByChain(pool, line);
    return true;
}

bool RegroupByAlignment(const CGroupingGlimmet& /*grouping*/, PageNodePool& pool)
{
    for (PageNode* group = pool.firstTop; group != nullptr; group = group->next) {
        // Splitting can add lines to the group, so the lines present at the start are listed first
        // and only those are relabelled.
        std::vector<PageNode*> lines;
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
            lines.push_back(line);
        for (PageNode* line : lines)
            RelabelAlignedPieces(pool, line);
    }
    MergePiecesByColumns(pool);
    for (PageNode* group = pool.firstTop; group != nullptr; group = group->next) {
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
            SortGroupChildrenByLeft(pool, line, true);
        // A join changes the line's extent and height estimate, which can admit a line refused
        // before, hence the repetition.
        while (MergeJoinableLines(pool, group)) { }
    }
    return true;
}

bool TestLinesJoinable(const PageNode* x, const PageNode* y, int32_t heightX, int32_t heightY)
{
    const PageNode* s = heightX <= heightY ? x : y;
    const PageNode* o = s == x ? y : x;
    const int32_t ref = std::max(heightX, heightY);
    int32_t fits = 0, total = 0;
    const PageNode* lastPartner = nullptr;
    for (const PageNode* p = s->firstChild; p != nullptr; p = p->next) {
        ++total;
        bool fit = false;
        for (const PageNode* q = o->firstChild; q != nullptr && !fit; q = q->next) {
            if (!sharesColumns(p->box, q->box))
                continue;
            lastPartner = q;
            const int32_t top = std::max(p->box.top, q->box.top), bottom = std::min(p->box.bottom, q->box.bottom);
            // With ref = 40, the two pieces together may span at most 51 rows. Failing that, they
            // fit if a piece taller than two thirds of ref covers their joint rows with 5 rows of
            // tolerance.
            fit = 10 * (top - bottom + 1) < 13 * ref;
            for (const PageNode* n = o->firstChild; n != nullptr && !fit; n = n->next)
                fit = 3 * pieceHeight(n) > 2 * ref && top <= n->box.top + 5 && bottom >= n->box.bottom - 5;
        }
        fits += fit ? 1 : 0;
    }
    // More than half of the pieces must fit, so 2 of 4 is not enough. An empty line has no fits
    // and is refused.
    if (2 * fits > total)
        return true;
    const PageNode* p = s->firstChild;
    // A lone piece that did not fit gets a second chance against the last piece sharing its
    // columns: that one is under half of ref, or their tops or bottoms differ by at most 5 rows.
    if (total == 1 && lastPartner != nullptr && pieceHeight(p) < ref)
        return 2 * pieceHeight(lastPartner) < ref || std::abs(p->box.bottom - lastPartner->box.bottom) <= 5
            || std::abs(p->box.top - lastPartner->box.top) <= 5;
    return false;
}

bool MergeJoinableLines(PageNodePool& pool, PageNode* group)
{
    bool joined = false;
    for (PageNode* p = group->firstChild; p != nullptr; p = p->next) {
        if (p->measure == kNeverMerged)
            continue;
        const int32_t hP = EstimateLineCharHeight(p);
        for (PageNode* q = group->firstChild; q != nullptr;) {
            PageNode* next = q->next;
            if (q == p || q->measure == kNeverMerged) {
                q = next;
                continue;
            }
            const int32_t hQ = EstimateLineCharHeight(q);
            const int64_t s = overlapArea(p->box, q->box);
            const int64_t smaller = std::min(boxArea(p->box), boxArea(q->box));
            const int32_t larger = std::max(hP, hQ);
            // For a smaller box of area 1000, an overlap above 800 is examined at once, 501 to 800
            // only if the heights differ by a factor below 2.5, and 1 to 500 not at all. Boxes
            // without overlap must be close in both directions.
            bool examine = 8 * smaller < 10 * s;
            if (!examine && s == 0) {
                const int32_t columnGap = std::max(p->box.left, q->box.left) - std::min(p->box.right, q->box.right);
                examine = columnGap < larger && 2 * BoxRowGap(p->box, q->box) < larger;
            } else if (!examine) {
                examine = 2 * s > smaller && 10 * larger < 25 * std::min(hP, hQ);
            }
            if (examine && TestLinesJoinable(p, q, hP, hQ)) {
                JoinLines(pool, q, p);
                SortGroupChildrenByLeft(pool, p, true);
                joined = true;
            }
            q = next;
        }
    }
    return joined;
}

// Rows 10 to 20 and 25 to 40 give 25 - 20 - 1 = 4, the rows 21 to 24; adjacent boxes give 0.
int32_t BoxRowGap(const PageBox& a, const PageBox& b)
{
    return std::max(a.bottom, b.bottom) - std::min(a.top, b.top) - 1;
}
