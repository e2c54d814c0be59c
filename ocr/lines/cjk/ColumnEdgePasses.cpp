/*
 * Cuts lines that run across a column border, using two independent methods. CutLinesAtColumnEdges
 * groups lines into stacks, finds the columns where many of their left or right edges gather,
 * marks the lines that stick out and cuts those, with RejoinCutLine undoing cuts that do not hold
 * up. Its helpers share one vector of marks indexed by the line's number in measure, so lines must
 * be numbered and tagged before stacks are formed. CutLinesAtGutter instead counts, column by
 * column, how many lines at the page sides have a character gap there, and cuts at the longest
 * common gap. LineBeyondNeighbour changes no tree structure; it classifies how a line reaches out
 * of a given column range.
 */
#include "ocr/lines/cjk/ColumnEdgePasses.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "ocr/lines/cjk/BlockLines.h"
#include "ocr/lines/cjk/ColumnGapPasses.h"
#include "ocr/lines/cjk/LineGeometry.h"
#include "ocr/lines/cjk/LineGroups.h"

#include <algorithm>
#include <array>
#include <new>

using CjkGeometry::commonColumns;
using CjkGeometry::commonRows;
using CjkGeometry::sameDirection;

namespace {

EdgeMark& markOf(std::vector<EdgeMark>& marks, const PageNode* line)
{
    // Lines that lost their number share record 0, which no stack uses.
    const size_t n = line->measure < marks.size() ? line->measure : 0;
    return marks[n];
}

int32_t columnOverlap(const PageNode* a, const PageNode* b)
{
    return commonColumns(a->box, b->box) + 1;
}

bool inside(int32_t value, int32_t lo, int32_t hi)
{
    return value >= lo && value <= hi;
}

// An edge value of 0 means no mark on that side; marked may stay set only while one side is
// non-zero.
void clearIfUnmarked(EdgeMark& mark)
{
    if (mark.left == 0 && mark.right == 0)
        mark.marked = false;
}

// The common edges of one stack and the values the marking of its lines works with.
struct StackEdges {
    int32_t stack;
    PageNode* first;
    int32_t lines;
    // First and last column of the dense range of left edges, and how many lines start in it.
    int32_t l0, l1, nl;
    // The same for the right edges.
    int32_t r0, r1, nr;
    // An edge exists only when more lines than this share it.
    int32_t need;
    bool leftExists;
    bool rightExists; // false when only the left edge exists
};

// Number 0 is excluded first, so pieces cut off from a stack never count as members.
bool inStack(std::vector<EdgeMark>& marks, const PageNode* line, int32_t stack)
{
    return line->measure != 0 && markOf(marks, line).stack == stack;
}

// Histogram bin of an edge; edges off the page are left out.
void countEdge(std::vector<int32_t>& histogram, int32_t edge)
{
    if (edge >= 0 && edge < static_cast<int32_t>(histogram.size()))
        histogram[static_cast<size_t>(edge)] += 1;
}

// Finds the densest range with a tolerance of a third of the tag, then tries to tighten it. The
// first smaller tolerance that keeps more than 70 % of the edges wins: of 10 edges at least 8 must
// remain. With a tag of 48 the tolerances 3, 5 and so on up to 15 are tried; below a tag of 12
// there are none to try.
EdgeRange narrowedRange(
    const std::vector<int32_t>& histogram, int32_t bound1, int32_t bound2, int32_t tag, int32_t need)
{
    EdgeRange range = FindDenseEdgeRange(histogram, bound1, bound2, tag / 3);
    if (range.count <= need)
        return range;
    const bool rightEdges = bound1 > bound2;
    for (int32_t j = std::max(tag / 16, 3); j < tag / 3; j += 2) {
        // The order of the bounds tells FindDenseEdgeRange which side is searched, so it has to be
        // preserved here.
        const EdgeRange tighter = rightEdges ? FindDenseEdgeRange(histogram, range.end, range.start, j)
                                             : FindDenseEdgeRange(histogram, range.start, range.end, j);
        if (10 * tighter.count > 7 * range.count)
            return tighter;
    }
    return range;
}

// Marks the lines of one stack that reach beyond its common edges. It walks down the stack with a
// reference line and compares each later line with it, in both directions, so either of the two
// can receive a mark. A mark holds the column at which cutStack may cut the line.
class EdgeMarking {
public:
    EdgeMarking(std::vector<EdgeMark>& marks, const PageNode* block, const StackEdges& edges)
        : m_marks(marks)
        , m_block(block)
        , m_e(edges)
    {
        m_t = edges.first->tag();
        m_q4 = m_t / 4;
        m_far = 2 * m_t;
        // Number of lines from which sticking out counts as usual for the stack: 9 lines give 4,
        // and small stacks give at least 2.
        m_majority = std::max(edges.lines / 2, 2);
        // A line's left edge fits the stack from one tag left of the dense range up to its end;
        // the right band mirrors this.
        m_lbLo = std::max(0, edges.l0 - m_t);
        m_lbHi = std::min<int32_t>(edges.l1, block->box.right);
        m_rbLo = std::max(0, edges.r0);
        m_rbHi = std::min<int32_t>(m_t + edges.r1, block->box.right);
    }

    // Marks the lines of the stack that stick out of its edges. True when any mark was set.
    bool run(int32_t& gapSum, int32_t& gapCount)
    {
        PageNode* r = m_e.first;
        int32_t bestOverlap = 0;
        for (PageNode* p = r->next; p != nullptr; p = p->next) {
            if (!inStack(m_marks, p, m_e.stack))
                continue;
            step(r, p);
            if (p->box.top < r->box.bottom) {
                // Row gaps are summed only where the line lies wholly below the reference. Their
                // mean later tells RejoinCutLine whether a neighbour is unusually far away.
                gapSum += r->box.bottom - p->box.top;
                ++gapCount;
            }
            const int32_t overlap = columnOverlap(p, m_e.first);
            // The reference moves on to a line below it that shares columns, or to one in its own
            // rows that covers more of the first line's columns. A fragment beside it with less
            // overlap does not take over.
            const bool moves = (commonColumns(p->box, r->box) >= 0 && commonRows(p->box, r->box) < 0)
                || (overlap > bestOverlap && r->box.height() < 10 * commonRows(p->box, r->box));
            if (moves) {
                r = p;
                bestOverlap = std::max(bestOverlap, overlap);
            }
        }
        return m_anyMark;
    }

private:
    int32_t leftLimit(const PageNode* n) const { return std::max(0, n->box.left - m_q4); }
    int32_t rightLimit(const PageNode* n) const { return std::min<int32_t>(n->box.right + m_q4, m_block->box.right); }
    bool inLeftBand(int32_t x) const { return inside(x, m_lbLo, m_lbHi); }
    bool inRightBand(int32_t x) const { return inside(x, m_rbLo, m_rbHi); }
    bool sticksOut(const PageNode* n, int32_t lo, int32_t hi) const
    {
        // Either test is enough: beyond the other line's edge by more than a quarter tag, or
        // beyond the outer ends of the stack's ranges.
        return n->box.left < lo || n->box.right > hi || n->box.left < m_e.l0 || n->box.right > m_e.r1;
    }
    void markLeft(EdgeMark& mark, int32_t value)
    {
        mark.left = value;
        mark.marked = true;
        m_anyMark = true;
    }
    void markRight(EdgeMark& mark, int32_t value)
    {
        mark.right = value;
        mark.marked = true;
        m_anyMark = true;
    }

    // Hands the marks of from to to (from lies beside to's columns by up to a quarter tag).
    void handMarks(const PageNode* from, EdgeMark& fm, const PageNode* to, EdgeMark& tm)
    {
        const int32_t lo = leftLimit(to), hi = rightLimit(to);
        // The giver's own mark may first move to the receiver's edge, then it is copied if the
        // receiver's edge fits. With a tag of 40, a giver starting at 100 with mark 120 and a
        // receiver starting at 150, the mark moves to 150, as 30 is below two tags. It is not
        // copied, as 150 lies more than 10 right of 100.
        if (fm.left >= 1) {
            if (from->box.left < lo && to->box.left - fm.left < m_far)
                fm.left = std::max<int32_t>(to->box.left, fm.left);
            if (from->box.left + m_q4 >= to->box.left && to->box.left >= fm.left - m_q4)
                markLeft(tm, fm.left);
        }
        if (fm.right > 0) {
            if (from->box.right > hi && fm.right - to->box.right < m_far)
                fm.right = std::min<int32_t>(to->box.right, fm.right);
            if (to->box.right >= from->box.right - m_q4 && m_q4 + fm.right >= to->box.right)
                markRight(tm, fm.right);
        }
    }

    void step(PageNode* r, PageNode* p)
    {
        EdgeMark& rm = markOf(m_marks, r);
        EdgeMark& pm = markOf(m_marks, p);
        if (pm.marked && !rm.marked) {
            handMarks(p, pm, r, rm);
            if (rm.marked)
                return;
        }
        const int32_t q = leftLimit(r), pp = rightLimit(r);
        if (sticksOut(p, q, pp))
            markSticking(r, p, pm, q, pp);
        // Handing on follows the judging of the line itself, so a mark the reference already
        // carries replaces the one just set when their edges agree.
        if (rm.marked)
            handMarks(r, rm, p, pm);
        const int32_t v = leftLimit(p), x = rightLimit(p);
        if (sticksOut(r, v, x))
            judgeReference(r, p, rm, v, x);
    }

    void markSticking(const PageNode* r, const PageNode* p, EdgeMark& pm, int32_t q, int32_t pp)
    {
        bool confirmed = false;
        // Reads as: no left mark yet, and the line either starts left of the stack's range or
        // starts left of a reference whose own left edge fits the band. The first case marks the
        // range's start, the second the reference's edge.
        if (m_e.leftExists
            && !(pm.left != 0 || ((p->box.left >= q || !inLeftBand(r->box.left)) && p->box.left >= m_e.l0))) {
            markLeft(pm, p->box.left < m_e.l0 ? m_e.l0 : r->box.left);
            // Only a reference that fits the band confirms the mark. Without confirmation the
            // majority check is skipped and the mark stays.
            confirmed = p->box.left < q && inLeftBand(r->box.left);
        }
        if (m_e.rightExists) {
            if (pm.right == 0 && ((p->box.right > pp && inRightBand(r->box.right)) || p->box.right > m_e.r1))
                markRight(pm, p->box.right > m_e.r1 ? m_e.r1 : r->box.right);
            if (p->box.right > pp && r->box.right >= m_rbLo)
                confirmed = confirmed || r->box.right <= m_rbHi;
        }
        if (!confirmed)
            return;
        // A majority of the later lines sticking out the same way is a column of its own.
        int32_t leftCount = 1, rightCount = 1;
        // The count starts at 1 for the line itself. In a stack of 8 lines the majority is 4, so
        // three later lines sticking out as well take the mark away.
        for (const PageNode* n = p->next; n != nullptr; n = n->next)
            if (inStack(m_marks, n, m_e.stack)) {
                leftCount += n->box.left < q ? 1 : 0;
                rightCount += n->box.right > pp ? 1 : 0;
            }
        if (leftCount >= m_majority)
            pm.left = 0;
        if (rightCount >= m_majority)
            pm.right = 0;
        clearIfUnmarked(pm);
    }

    // Judges the reference against the later line, the opposite of markSticking. A line that began
    // the stack too wide shows only when a better aligned one follows, so earlier lines may have
    // to be marked in retrospect.
    void judgeReference(PageNode* r, const PageNode* p, EdgeMark& rm, int32_t v, int32_t x)
    {
        int e = 0;
        if (m_e.leftExists) {
            // The sign records who disagrees with the reference: 1 when the later line's edge fits
            // the band, -1 when only the stack's range does, 0 when nothing sticks out on this
            // side.
            e = r->box.left < m_e.l0 ? -1 : 0;
            if (r->box.left < v && (inLeftBand(p->box.left) || r->box.left < m_e.l0))
                e = inLeftBand(p->box.left) ? 1 : -1;
        }
        int vv = 0;
        bool rightFromX = false;
        if (m_e.rightExists) {
            if (r->box.right > x && (inRightBand(p->box.right) || r->box.right > m_e.r1)) {
                vv = inRightBand(p->box.right) ? 1 : -1;
                rightFromX = true;
            } else if (r->box.right > m_e.r1) {
                vv = -1;
            }
        }
        if (e == 0 && vv == 0)
            return;
        // Counts the reference itself; the loop adds earlier unmarked lines that stick out in the
        // same way.
        int32_t nl = e != 0 ? 1 : 0, nr = vv != 0 ? 1 : 0;
        if (e > 0 || vv > 0)
            for (const PageNode* n = r->prev; n != nullptr; n = n->prev) {
                if (!inStack(m_marks, n, m_e.stack) || markOf(m_marks, n).marked)
                    continue;
                if (n->box.left < v && m_e.leftExists && inLeftBand(p->box.left))
                    ++nl;
                if (n->box.right > x && rightFromX && inRightBand(p->box.right))
                    ++nr;
            }
        // When most lines reach out on both sides, the wide shape is the rule and nothing is
        // marked.
        if (vv > 0 && e > 0 && nl >= m_majority && nr >= m_majority)
            return;
        // With a single line on one side only the reference is marked. An existing mark can only
        // move outwards, and against a later line's edge only when it is less than two tags away
        // from it.
        if (nl == 1 || nr == 1) {
            if (e != 0 && nl < m_majority && (r->box.left < v || r->box.left < m_e.l0)) {
                if (rm.left == 0)
                    markLeft(rm, r->box.left < m_e.l0 ? m_e.l0 : p->box.left);
                else if (e < 0)
                    markLeft(rm, std::min(m_e.l0, rm.left));
                else if (p->box.left - rm.left < m_far)
                    markLeft(rm, std::min<int32_t>(rm.left, p->box.left));
            }
            if (vv != 0 && nr < m_majority && (r->box.right > x || r->box.right > m_e.r1)) {
                if (rm.right == 0)
                    markRight(rm, r->box.right > m_e.r1 ? m_e.r1 : p->box.right);
                else if (vv < 0)
                    markRight(rm, std::max(m_e.r1, rm.right));
                else if (rm.right - p->box.right < m_far)
                    markRight(rm, std::max<int32_t>(rm.right, p->box.right));
            }
            return;
        }
        // A side with a majority is left alone; a side with a smaller group is marked backwards
        // from the reference.
        bool leftOn = nl > 0 && nl<m_majority, rightOn = nr> 0 && nr < m_majority;
        for (PageNode* n = r; n != nullptr && (leftOn || rightOn); n = n->prev) {
            if (!inStack(m_marks, n, m_e.stack))
                continue;
            EdgeMark& nm = markOf(m_marks, n);
            if (leftOn) {
                // The walk stops for this side at the first member that does not stick out, so
                // only an unbroken run ending at the reference is marked.
                if (n->box.left >= v)
                    leftOn = false;
                else if (nm.left == 0)
                    markLeft(nm, n->box.left < m_lbLo ? m_lbLo : p->box.left);
                else if (p->box.left - nm.left < m_far)
                    markLeft(nm, std::min<int32_t>(nm.left, p->box.left));
            }
            if (rightOn) {
                if (n->box.right <= x)
                    rightOn = false;
                else if (nm.right == 0)
                    markRight(nm, n->box.right > m_e.r1 ? m_e.r1 : p->box.right);
                else if (nm.right - p->box.right < m_far)
                    markRight(nm, std::max<int32_t>(nm.right, p->box.right));
            }
        }
    }

    std::vector<EdgeMark>& m_marks;
    const PageNode* m_block;
    const StackEdges& m_e;
    int32_t m_t, m_q4, m_far, m_majority;
    int32_t m_lbLo, m_lbHi, m_rbLo, m_rbHi;
    bool m_anyMark = false;
};

// Groups wide lines standing one above the other into stacks; answers the last stack number.
int32_t findStacks(PageNode* block, std::vector<EdgeMark>& marks)
{
    int32_t last = 0;
    for (PageNode* l = block->firstChild; l != nullptr; l = l->next) {
        // The leading line must be at least five times as wide as high, which keeps single words
        // and short fragments from starting a stack. Lines that join later need only two
        // characters.
        if (l->tag() == 0 || CountChildren(l) < 2 || markOf(marks, l).stack != 0
            || l->box.width() < 5 * l->box.height())
            continue;
        PageNode* p = l;
        int32_t j = l->box.height(), bestOverlap = 0, stack = 0;
        // Bottom of the line that joined last. The search ends once the next top lies more than
        // one and a half tags below it, for example 45 rows at a tag of 30, and relies on the
        // lines being sorted by their tops.
        int32_t y = l->box.bottom;
        const int32_t k = (3 * l->tag()) / 2;
        for (PageNode* n = l->next; n != nullptr && y - n->box.top <= k; n = n->next) {
            if (markOf(marks, n).stack != 0 || CountChildren(n) < 2 || commonColumns(n->box, l->box) < 0
                || !sameDirection(n, l))
                continue;
            const int aligned = LinesAlignedVertically(l, n, l->box.height(), l->box.width());
            // Partial overlap with the leading line is accepted only when the line also aligns
            // with the latest reference, so a stack can drift sideways step by step.
            if (!(aligned > 0 || (aligned < 0 && p != l && LinesAlignedVertically(p, n, j, p->box.width()) != 0)))
                continue;
            // A number is used up only when a second line joins; a line that stays alone keeps
            // stack 0.
            if (stack == 0)
                stack = ++last;
            markOf(marks, n).stack = stack;
            y = n->box.bottom;
            const int32_t overlap = columnOverlap(n, l);
            if ((commonColumns(n->box, p->box) >= 0 && commonRows(n->box, p->box) < 0)
                || (overlap > bestOverlap && j < 10 * commonRows(n->box, p->box))) {
                p = n;
                j = n->box.height();
                bestOverlap = overlap;
            }
        }
        if (stack != 0)
            markOf(marks, l).stack = stack;
    }
    return last;
}

// Cuts the marked lines of one stack at its edges. True when any cut stayed.
bool cutStack(PageNodePool& pool, PageNode* block, std::vector<EdgeMark>& marks, const StackEdges& e, int32_t gapMean)
{
    const int32_t t = e.first->tag();
    // A left mark more than two tags right of the dense range is ignored; the right limit mirrors
    // this. With a tag of 30 and a range ending at 100, marks up to 160 count.
    const int32_t leftLimit = std::max(1, 2 * t + e.l1);
    const int32_t rightLimit = e.r1 - 2 * t > 0 ? e.r1 - 2 * t : 1;
    bool cut = false;
    const PageNode* previous = nullptr;
    for (PageNode* u = block->firstChild; u != nullptr; u = u->next) {
        if (!inStack(marks, u, e.stack))
            continue;
        if (!markOf(marks, u).marked) {
            previous = u;
            continue;
        }
        const int32_t c = LargestCharGap(u);
        const int32_t m = std::min(u->tag(), e.first->tag());
        // A line whose widest gap is unique probably has its column gap there, so 3 tags suffice.
        // Otherwise wide spacing is normal for it: with m = 30 a gap of 12 gives 240 and one of 27
        // gives 270.
        const int32_t threshold = c == 999 ? 3 * m : std::max(8 * m, 10 * c);
        // The order of the conditions matters: the split changes the tree, and only then can
        // RejoinCutLine compare the pieces and put them together again. The cut counts only when
        // that answers 0.
        if (e.leftExists && markOf(marks, u).left != 0 && markOf(marks, u).left <= leftLimit
            && SplitLineAtGap(pool, block, u, e.l0, e.l1, threshold) != 0
            && RejoinCutLine(pool, u, marks, previous, gapMean, false, e.stack) == 0) {
            // The right piece stays in the stack in u's place.
            PageNode* piece = u->next;
            // The number moves to the right piece, and the mark record with it, so the right edge
            // is tested next on the part that remains in the column.
            piece->measure = u->measure;
            u->measure = 0;
            u = piece;
            cut = true;
        }
        if (e.rightExists && markOf(marks, u).right >= rightLimit
            && SplitLineAtGap(pool, block, u, std::max(markOf(marks, u).right, e.r0), e.r1, threshold) != 0
            && RejoinCutLine(pool, u, marks, previous, gapMean, true, e.stack) == 0) {
            // The cut-off right piece leaves the stack; the line itself keeps its number.
            u->next->measure = 0;
            cut = true;
        }
        previous = u;
    }
    return cut;
}

} // namespace

// 1 when b stands above or below a with similar character size and at least 60 % common width, -1
// when they share fewer columns, 0 otherwise. The height and width passed in are those of a. It
// can change b: see the last step.
int LinesAlignedVertically(const PageNode* a, PageNode* b, int32_t height, int32_t width)
{
    const int32_t ta = a->tag(), tb = b->tag();
    // Compares the character sizes. With a tag of 20 in a, b passes with tags from 11 to 58. A tag
    // of 0 in b rules it out.
    if (tb == 0 || ta >= 2 * tb || 2 * tb >= (3 * tb + 3 * ta) / 2)
        return 0;
    // Lines that share more than a tenth of the height stand side by side: at a height of 40, 4
    // common rows pass and 5 do not.
    if (height < 10 * commonRows(a->box, b->box))
        return 0;
    const int32_t x = std::max(0, commonColumns(a->box, b->box));
    if (10 * x < 6 * std::min(width, b->box.width()))
        return x > 0 ? -1 : 0;
    // A line up to 3.2 tags high is a plausible single line; at a tag of 20 that means 64 rows.
    if (32 * tb >= 10 * b->box.height())
        return 1;
    // Clearing the tag keeps a line that is too tall for its characters from aligning later or
    // leading a stack.
    b->setTag(0);
    return 0;
}

// Answers the run of occupied bins holding the most edges, where empty stretches up to the
// tolerance do not break a run. With 2 edges at 100, 3 at 103, 1 at 120 and a tolerance of 5, the
// answer is 100 to 103 with 5 edges. Passing the larger bound first selects the search for right
// edges.
EdgeRange FindDenseEdgeRange(const std::vector<int32_t>& histogram, int32_t bound1, int32_t bound2, int32_t tolerance)
{
    EdgeRange best;
    const int32_t size = static_cast<int32_t>(histogram.size());
    const int32_t from = std::max(0, std::min(bound1, bound2)), to = std::min(size - 1, std::max(bound1, bound2));
    const bool rightEdges = bound1 > bound2;
    EdgeRange run;
    auto offer = [&]() {
        // On equal counts left edges take the later run and right edges the earlier one, so in
        // both cases the run nearer the middle wins.
        if (run.count > 0 && (rightEdges ? run.count > best.count : run.count >= best.count))
            best = run;
    };
    for (int32_t bin = from; bin <= to; ++bin) {
        const int32_t n = histogram[static_cast<size_t>(bin)];
        if (n == 0)
            continue;
        if (run.count > 0 && bin - run.end - 1 > tolerance) {
            offer();
            run = {};
        }
        if (run.count == 0)
            run.start = bin;
        run.end = bin;
        run.count += n;
        offer();
    }
    offer();
    return best;
}

// Finds the longest stretch of columns in which enough lines have a gap. Answers 1 and fills run,
// or 0 when there are no lines, no tags or no stretch longer than 0.8 of the mean tag. With 5
// lines and a tag sum of 150, 24 columns are too short and 25 suffice.
int FindLongestGapRun(const std::vector<int32_t>& histogram, int32_t lineCount, int32_t tagSum, GapRun& run)
{
    run = {};
    if (lineCount == 0 || tagSum == 0)
        return 0;
    bool taken = false;
    const int32_t length = static_cast<int32_t>(histogram.size());
    for (int32_t i = 0; i < length;) {
        const int32_t first = histogram[static_cast<size_t>(i)];
        // A stretch starting lower than the level of the best one so far is not considered, even
        // if it is longer.
        if (first == 0 || first < run.level) {
            ++i;
            continue;
        }
        int32_t j = i, largest = 0, rises = 0;
        int64_t sum = 0;
        // The stretch lasts while the counts do not fall below its first column.
        while (j < length && histogram[static_cast<size_t>(j)] != 0 && histogram[static_cast<size_t>(j)] >= first) {
            const int32_t value = histogram[static_cast<size_t>(j)];
            if (value > largest) {
                largest = value;
                ++rises;
            }
            sum += value;
            ++j;
        }
        // A stretch still open at the end of the histogram is not taken, as no character closes
        // it.
        if (j >= length)
            break;
        const int32_t k = j - i;
        if (k > run.length && 10LL * lineCount * k > 8LL * tagSum) {
            run.length = k;
            run.start = i;
            // The level is the mean count, or the peak when the counts rise in more than half of
            // the columns. Counts 2, 4, 4, 2 have two rises in four columns and give 12 / 4 = 3.
            run.level = 2 * rises > k ? largest : static_cast<int32_t>(sum / k);
            taken = true;
        }
        i = j + 1;
    }
    return taken ? 1 : 0;
}

// Measures the widest character gap in steps of 3 pixels. 999 means that the widest step occurs
// once, or that there is no line; 0 means no gap from 1 to 299. Gaps of 4, 5 and 40 give 999,
// while 4, 40 and 41 give 39. The characters must be sorted from left to right.
int32_t LargestCharGap(const PageNode* line)
{
    if (line == nullptr)
        return 999;
    std::array<int32_t, 100> bins {};
    for (const PageNode* c = line->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
        const int32_t gap = CjkGeometry::columnGap(c->box, c->next->box);
        // The upper limit keeps the bin index at 99 or below.
        if (gap >= 1 && gap <= 299)
            bins[static_cast<size_t>(gap / 3)] += 1;
    }
    for (int32_t a = 99; a >= 0; --a)
        if (bins[static_cast<size_t>(a)] != 0)
            return bins[static_cast<size_t>(a)] == 1 ? 999 : 3 * a;
    return 0;
}

// Decides whether the two pieces SplitLineAtGap has just made, u and its successor, belong
// together after all. 1 when they were merged back into u, 0 when the cut stays. The evidence
// comes from the nearest stack lines: s is the previous one, the next one is searched here. Either
// may be absent, but not both.
int RejoinCutLine(PageNodePool& pool, PageNode* u, std::vector<EdgeMark>& marks, const PageNode* s, int32_t gapMean,
    bool rightSide, int32_t stack)
{
    PageNode* p = u->next;
    EdgeMark& um = markOf(marks, u);
    if (!um.marked || p == nullptr)
        return 0;
    const int32_t tu = u->tag(), tp = p->tag();
    auto tooTall = [](const PageNode* n) { return 5 * n->box.width() < 3 * n->box.height(); };
    // Pieces narrower than 0.6 of their height, or a gap wider than the larger tag, settle it in
    // favour of the cut.
    if (tooTall(u) || tooTall(p) || p->box.left - u->box.right > std::max(tu, tp))
        return 0;
    const PageNode* q = p->next;
    while (q != nullptr && !inStack(marks, q, stack))
        q = q->next;
    if (q == nullptr && s == nullptr)
        return 0;
    // When the marked column runs through the cut-off piece instead of the gap, the cut missed the
    // edge and is undone without further tests.
    bool merge = rightSide ? (p->box.left < um.right && um.right < p->box.right)
                           : (u->box.left < um.left && um.left < u->box.right);
    if (!merge) {
        // Both tags must agree within about ten per cent; this is the first hint that the pieces
        // are one text line.
        bool sizes = 11 * tp >= 10 * tu && 11 * tu >= 10 * tp;
        int32_t expected = 0;
        bool qFree = false, both = false;
        // A neighbour's edge on the cut side, moved outwards by one tag as a tolerance.
        auto edgeOf = [&](const PageNode* n) { return rightSide ? n->box.right + n->tag() : n->box.left - n->tag(); };
        // A neighbour serves as evidence only when it is further away than the mean row gap and
        // carries no mark itself.
        if (q != nullptr && gapMean < std::min(u->box.bottom, p->box.bottom) - q->box.top) {
            qFree = !markOf(marks, q).marked;
            if (qFree && s != nullptr)
                expected = edgeOf(s);
        }
        if (s != nullptr && gapMean < s->box.bottom - std::max(u->box.top, p->box.top)) {
            const bool sFree = !markOf(marks, s).marked;
            qFree = qFree || sFree;
            both = sFree && q != nullptr;
        }
        const PageNode* piece = rightSide ? p : u;
        bool shapeFails = 10 * piece->box.width() < 7 * piece->box.height();
        if (both)
            expected = edgeOf(q);
        else if (!qFree)
            shapeFails = true;
        if (expected != 0 && (rightSide ? expected < u->box.right : u->box.left < expected))
            shapeFails = true;
        // A piece of a single character is judged differently: it must be somewhat smaller than
        // the rest but not tiny, as with punctuation or a small final character. On the right
        // side, with a tag of 40 in u, the piece passes with tags from 24 to 36.
        if (CountChildren(piece) == 1)
            sizes = !shapeFails
                && (rightSide ? 10 * tp >= 6 * tu && 10 * tu >= 11 * tp : 10 * tp >= 11 * tu && 10 * tu >= 6 * tp);
        else if (shapeFails)
            sizes = false;
        // Twice the gap, compared with three times the neighbour's: the neighbour's gap must be
        // below two thirds of this one. For a cut gap of 30, 19 passes and 20 does not.
        const int32_t g = 2 * (p->box.left - u->box.right);
        // A gap as narrow as the neighbours' own character gaps at the same place is no column gap.
        auto narrowThere = [&](const PageNode* line) {
            // Takes the first character reaching past the right piece's start and measures the gap
            // in front of it.
            const PageNode* c = line->firstChild;
            while (c != nullptr && c->box.right <= p->box.left)
                c = c->next;
            return c != nullptr && c->prev != nullptr && 3 * (c->box.left - c->prev->box.right) < g;
        };
        if (!sizes && s != nullptr)
            sizes = narrowThere(s);
        if (!sizes && (q == nullptr || !narrowThere(q)))
            return 0;
        merge = true;
    }
    // The mark on this side is used up; left in place it would keep describing an edge at which
    // the line was not cut.
    if (rightSide)
        um.right = 0;
    else
        um.left = 0;
    clearIfUnmarked(um);
    // The characters move over before the emptied piece is freed, and u's box must then grow to
    // cover them.
    MergeChildrenByLeft(p, u);
    UpdateNodeBox(u, true);
    FreePageLineNode(pool, p);
    return 1;
}

// Works through the block's stacks and answers 1 when at least one cut stayed, 0 when none did or
// the arrays cannot be had. It overwrites the lines' measures and tags and leaves the lines sorted
// by their tops.
int CutLinesAtColumnEdges(PageNodePool& pool, PageNode* block, int32_t width, int32_t height)
{
    // findStacks stops at the first line too far below, which is only right in sorted order.
    SortChildrenByTop(block);
    // Marks are kept per line number, numbers from 1; record 0 belongs to no line.
    const int32_t numbers = NumberLines(block, 1);
    std::vector<EdgeMark> marks;
    std::vector<int32_t> histogram;
    try {
        marks.resize(static_cast<size_t>(numbers));
        // Sized by the longer page side, so that edges of vertical lines in the turned frame fit
        // as well.
        histogram.resize(static_cast<size_t>(std::max(width, height)) + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Stacks are formed by comparing tags, so these must be set beforehand.
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
        TagLine(line);
    const int32_t stacks = findStacks(block, marks);
    const int32_t middle = (block->box.left + block->box.right) / 2;
    bool cut = false;
    for (int32_t stack = 1; stack <= stacks; ++stack) {
        PageNode* first = block->firstChild;
        while (first != nullptr && !inStack(marks, first, stack))
            first = first->next;
        int32_t lines = 0;
        for (const PageNode* n = first; n != nullptr; n = n->next)
            lines += inStack(marks, n, stack) ? 1 : 0;
        // Three lines or fewer say too little about a common edge.
        if (first == nullptr || lines <= 3)
            continue;
        const int32_t t = first->tag();
        // A quarter of the lines, but at least 2, must be exceeded: in a stack of 12 lines an edge
        // needs 4.
        const int32_t need = std::max(lines / 4, 2);
        std::fill(histogram.begin(), histogram.end(), 0);
        for (const PageNode* n = first; n != nullptr; n = n->next)
            if (inStack(marks, n, stack))
                countEdge(histogram, n->box.left);
        // Left edges are sought from the block's left side to its middle, but not in the first 10
        // columns of the page; right edges from the far side back to the middle, with the larger
        // bound first.
        const EdgeRange left = narrowedRange(histogram, std::max<int32_t>(block->box.left, 10), middle, t, need);
        std::fill(histogram.begin(), histogram.end(), 0);
        for (const PageNode* n = first; n != nullptr; n = n->next)
            if (inStack(marks, n, stack))
                countEdge(histogram, n->box.right);
        const EdgeRange right
            = narrowedRange(histogram, std::min<int32_t>(width - 10, block->box.right), middle + 1, t, need);
        if (need >= left.count && need >= right.count)
            continue;
        const bool leftExists = need < left.count;
        // At this point at least one edge exists, so a missing left edge implies a right one.
        const StackEdges edges {stack, first, lines, left.start, left.end, left.count, right.start, right.end,
            right.count, need, leftExists, !(leftExists && need >= right.count)};
        int32_t gapSum = 0, gapCount = 0;
        EdgeMarking marking(marks, block, edges);
        if (!marking.run(gapSum, gapCount))
            continue;
        // The call stands before the old value, so that short-circuiting cannot skip a stack once
        // a cut has been made.
        cut = cutStack(pool, block, marks, edges, gapCount > 0 ? gapSum / gapCount : 0) || cut;
    }
    return cut ? 1 : 0;
}

// Looks for a gutter near a page side through the gaps that lines touching that side have in
// common. Level and vertical lines are measured separately, as their columns lie in different
// frames. 1 when a gutter was accepted, even if no line was split there; 0 when none was or memory
// ran out.
int CutLinesAtGutter(PageNodePool& pool, PageNode* block, int32_t width, int32_t height)
{
    const int32_t length = std::max(width, height);
    std::array<std::vector<int32_t>, 2> gaps;
    try {
        for (auto& histogram : gaps)
            histogram.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Totals for one direction. The bands count lines at the left and right page side; lines and
    // tags supply the mean tag for the length test.
    struct Side {
        int32_t lines = 0, tags = 0, leftBand = 0, rightBand = 0;
        GapRun gutter;
        bool found = false;
        int32_t centre = 0;
    };
    std::array<Side, 2> sides;
    // Vertical lines run along the page height in the turned frame.
    auto extentOf = [&](const PageNode* line) { return line->direction() == 1 ? height : width; };
    auto touchesLeft = [](const PageNode* line) { return line->box.left <= 20; };
    auto touchesRight = [&](const PageNode* line) { return line->box.right >= extentOf(line) - 21; };
    // The limit on the direction also protects the two-element arrays it indexes. On an extent of
    // 1,000 a line touches the left side up to column 20 and the right side from column 979.
    auto counted = [&](const PageNode* line) {
        return (touchesLeft(line) || touchesRight(line)) && CountChildren(line) >= 2 && line->box.width() > 15
            && line->direction() <= 1;
    };
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        if (!counted(line))
            continue;
        TagLine(line);
        Side& side = sides[line->direction()];
        ++side.lines;
        side.tags += line->tag();
        (line->box.left < 20 ? side.leftBand : side.rightBand) += 1;
        std::vector<int32_t>& histogram = gaps[line->direction()];
        int32_t l = line->firstChild->box.right;
        for (const PageNode* c = line->firstChild->next; c != nullptr; c = c->next) {
            // Starts behind the furthest right edge so far, so overlapping characters leave no
            // false gap and a line adds at most 1 to each column.
            for (int32_t x = std::max(l + 1, 0); x < std::min<int32_t>(c->box.left, length); ++x)
                histogram[static_cast<size_t>(x)] += 1;
            l = std::max<int32_t>(l, c->box.right);
        }
    }
    if (sides[0].lines == 0 && sides[1].lines == 0)
        return 0;
    auto search = [&]() {
        bool any = false;
        for (size_t d = 0; d < 2; ++d) {
            sides[d].found = FindLongestGapRun(gaps[d], sides[d].lines, sides[d].tags, sides[d].gutter) != 0;
            sides[d].centre = sides[d].found ? sides[d].gutter.start + sides[d].gutter.length / 2 : 0;
            any = any || sides[d].found;
        }
        return any;
    };
    if (!search())
        return 0;
    bool takenOut = false;
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        if (!counted(line) || !sides[line->direction()].found)
            continue;
        Side& side = sides[line->direction()];
        // Lines that do not reach over the gutter's centre say nothing about it and leave the
        // totals. The histogram stays as it is; the second search only applies the length test
        // with the mean tag of the remaining lines.
        if (line->box.right >= side.centre && line->box.left <= side.centre)
            continue;
        --side.lines;
        side.tags -= line->tag();
        (line->box.right < side.centre ? side.leftBand : side.rightBand) -= 1;
        takenOut = true;
    }
    // If no line is left in a direction, the search finds nothing there, because a line count of 0
    // is refused.
    if (takenOut && !search())
        return 0;
    auto inLeftHalf = [&](size_t d) { return sides[d].centre < (d == 0 ? width : height) / 2; };
    auto accepted = [&](size_t d) {
        const Side& side = sides[d];
        if (!side.found || side.lines <= 0)
            return false;
        const int32_t support = inLeftHalf(d) ? side.leftBand : side.rightBand;
        // At least 70 % of the lines on the gutter's side must have the gap, and at least one: 10
        // lines need a level of 7.
        return 10 * side.gutter.level >= std::max(10, 7 * support);
    };
    if (!accepted(0) && !accepted(1))
        return 0;
    for (size_t d = 0; d < 2; ++d) {
        const Side& side = sides[d];
        if (!side.found)
            continue;
        // Eight mean tags, or the page extent when no lines remain to average.
        const int32_t threshold = 8 * (side.lines > 0 ? side.tags / side.lines : (d == 0 ? width : height));
        const int32_t centre = side.centre, n = side.gutter.length;
        for (PageNode* s = block->firstChild; s != nullptr; s = s->next) {
            if (s->direction() != d || !(touchesLeft(s) || touchesRight(s)) || CountChildren(s) < 2
                || s->box.width() < 16)
                continue;
            const int32_t span = s->box.right - s->box.left, quarter = s->box.width() / 4;
            // Only a line from the gutter's own page side that reaches its centre is cut. A long
            // line, at least five gutter lengths, must also have the centre within its outer
            // quarter; a short one needs no such check.
            const bool crosses = inLeftHalf(d)
                ? touchesLeft(s) && s->box.right >= centre && (span < 5 * n || s->box.left + quarter >= centre)
                : touchesRight(s) && s->box.left <= centre && (span < 5 * n || centre >= s->box.right - quarter);
            if (crosses)
                SplitLineAtGap(pool, block, s, side.gutter.start, centre, threshold);
        }
    }
    return 1;
}

// Tells how b leaves the columns lo to hi: -2 when it is not aligned with a, -1 when it stays
// inside, 1 when the characters outside are small and set apart, 0 otherwise. The row is written
// only for 0 and 1 and is b's edge on the side away from a.
int LineBeyondNeighbour(
    const PageNode* a, PageNode* b, int32_t* row, int32_t lo, int32_t hi, int32_t height, int32_t width)
{
    if (LinesAlignedVertically(a, b, height, width) == 0)
        return -2;
    if (b->box.left >= lo && b->box.right <= hi)
        return -1;
    *row = b->box.top < a->box.top ? b->box.bottom : b->box.top;
    // A character counts as outside only when it lies wholly beyond the limit; one that straddles
    // it belongs to the rest.
    auto beyond = [&](const PageNode* c, bool leftSide) { return leftSide ? c->box.right < lo : c->box.left > hi; };
    // The right side is examined only when no character lies wholly beyond the left limit.
    for (bool leftSide : {true, false}) {
        PageBox part = kEmptyBox, rest = kEmptyBox;
        bool small = true;
        for (const PageNode* c = b->firstChild; c != nullptr; c = c->next) {
            if (beyond(c, leftSide)) {
                part = BoxUnion(part, c->box);
                // One large character spoils the result: with a tag of 40 each larger side may be
                // at most 31.
                small = small && 10 * CjkGeometry::largerSide(c->box) < 8 * b->tag();
            } else {
                rest = BoxUnion(rest, c->box);
            }
        }
        if (BoxIsEmpty(part))
            continue;
        const int32_t gap = BoxIsEmpty(rest) ? 0 : CjkGeometry::columnGap(part, rest);
        // A positive gap up to the smaller tag is ordinary character spacing, so the outside part
        // then counts as a continuation of the line and the answer is 0.
        return small && (gap <= 0 || gap > std::min(a->tag(), b->tag())) ? 1 : 0;
    }
    return 0;
}
