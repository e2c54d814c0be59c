/*
 * Cuts, merges and cleans lines directly in the page tree, and answers whether a loose fragment
 * belongs to a kept line. Measuring is done on flat lists of a line's pieces, while the tree is
 * changed only through the pool. Letters decide where a cut or a join lies, and dots and marks
 * follow them. Seams are judged by seamStep, whose negative answer means it cannot tell and is not
 * taken as agreement.
 */
#include "ocr/pencam/ArabicLineFragments.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/ArabicLetters.h"
#include "ocr/pencam/ComponentGeometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace arabic_lines {

namespace {

// Whether a letter of the pieces sharing the mark's columns lies within half a character size above or
// below it: the letter the mark belongs to.
bool besideALetter(const PageNode* mark, const Pieces& pieces, int32_t e)
{
    for (const PageNode* c : pieces) {
        if (!isLetter(c, e) || c->box.right < mark->box.left - 2 || c->box.left > mark->box.right + 2)
            continue;
        // The free rows between the two boxes, 0 when they share rows. With e = 20, a mark
        // starting at row 50 over a letter ending at row 41 is 9 apart and belongs to it, since 18
        // <= 20.
        const int32_t apart = std::max({c->box.bottom - mark->box.top, mark->box.bottom - c->box.top, 0});
        if (2 * apart <= e)
            return true;
    }
    return false;
}

} // namespace

void mergeLinesOnOneRow(PageNodePool& pool)
{
    for (PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        // Only neighbours in the list are compared. After a merge, first stays and meets its new
        // neighbour, so a chain of fragments can collapse into one line.
        for (PageNode* first = g->firstChild; first != nullptr && first->next != nullptr;) {
            PageNode* second = first->next;
            const int32_t gap
                = std::max(first->box.left, second->box.left) - std::min(first->box.right, second->box.right);
            const int32_t d = std::abs(centreRow(first) - centreRow(second));
            // A positive gap also keeps the division defined. The division drops its remainder: at
            // a gap of 50 a row difference of 14 merges (140 / 50 = 2) and one of 15 does not.
            if (gap > 0 && (10 * d) / gap <= 2) {
                // The second line must be emptied before it is freed, as its whole subtree goes
                // with it.
                while (PageNode* c = second->firstChild)
                    MoveGroupNodeToFront(pool, second, c, first);
                FreeGroupSubtree(pool, second);
            } else {
                first = second;
            }
        }
    }
}

void splitLinesAtSteps(PageNodePool& pool, int32_t e, double pageSlope)
{
    for (PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (PageNode* line = g->firstChild; line != nullptr; line = line->next) {
            Pieces pieces = piecesOf(line);
            // Only this copy is sorted by left edge; the line keeps its own order in the tree.
            std::stable_sort(pieces.begin(), pieces.end(),
                [](const PageNode* a, const PageNode* b) { return a->box.left < b->box.left; });
            // Cuts start at 1, so 0 stands for no cut. Starting bestStep at e makes a step count
            // only when it exceeds a character size.
            size_t best = 0;
            double bestStep = e;
            int32_t leftEnd = INT32_MIN;
            for (size_t i = 1; i < pieces.size(); ++i) {
                // The running maximum is needed because a wide early piece may reach past the
                // pieces that follow it.
                leftEnd = std::max<int32_t>(leftEnd, pieces[i - 1]->box.right);
                if (4 * (leftEnd - pieces[i]->box.left) > e)
                    continue;
                const Pieces left(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(i));
                const Pieces right(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.end());
                if (letterCount(left, e) < 2 || letterCount(right, e) < 2)
                    continue;
                const double step = seamStep(left, right, e, pageSlope);
                if (step > bestStep) {
                    bestStep = step;
                    best = i;
                }
            }
            if (best == 0)
                continue;
            // The new part starts with the whole line's box, which is right only once the pieces
            // have moved and both boxes are recomputed below.
            PageNode* part = InsertGroupLineNode(pool, g, line, line->next, line->box, 0);
            if (part == nullptr)
                return;
            // The letters right of the cut go, and the dots and marks nearer them than the letters left
            // of it; moved from the last child back, so the part keeps the line's order.
            const Pieces before(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(best));
            const Pieces after(pieces.begin() + static_cast<std::ptrdiff_t>(best), pieces.end());
            // Halfway between the facing letters: with the left ones ending at column 100 and the
            // right ones starting at 120, marks centred beyond 110 move.
            const int32_t middle = (lettersSpan(before, e).right + lettersSpan(after, e).left) / 2;
            std::vector<PageNode*> moved;
            // The pieces are collected first, since moving one would break the walk along the next
            // links.
            for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
                const bool right = std::find(after.begin(), after.end(), c) != after.end();
                if (isLetter(c, e) ? right : centreColumn(c) > middle)
                    moved.push_back(c);
            }
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                MoveGroupNodeToFront(pool, line, *it, part);
            RecomputeGroupBox(pool, line);
            RecomputeGroupBox(pool, part);
            // Steps over the new part, so a line is cut at most once in a call.
            line = part;
        }
    }
}

bool continuesLine(const PageNode* fragment, const PageNode* kept, int32_t e, double pageSlope)
{
    const Pieces f = piecesOf(fragment);
    const Pieces k = piecesOf(kept);
    const Span fs = lettersSpan(f, e);
    const Span ks = lettersSpan(k, e);
    if (std::min(fs.right, ks.right) - std::max(fs.left, ks.left) + 1 > e)
        return false;
    const bool left = fs.left + fs.right < ks.left + ks.right;
    // Overlapping letters make this negative, which passes the distance test.
    const int32_t gap = left ? ks.left - fs.right : fs.left - ks.right;
    if (gap > 2 * e)
        return false;
    // seamStep takes the left part first, so the order depends on the side the fragment lies on.
    // With e = 20 a step of up to 15 rows is accepted.
    const double step = left ? seamStep(f, k, e, pageSlope) : seamStep(k, f, e, pageSlope);
    return step >= 0 && 4 * step <= 3 * e;
}

bool fillsAGap(const PageNode* fragment, const PageNode* kept, int32_t e, double pageSlope)
{
    const Pieces f = piecesOf(fragment);
    if (letterCount(f, e) == 0)
        return false;
    const Span fs = lettersSpan(f, e);
    Pieces before, after;
    // Sorts the kept line's pieces to either side of the fragment's middle, giving up at the first
    // letter that stands in the fragment's columns. Doubled centres avoid halving.
    for (const PageNode* c = kept->firstChild; c != nullptr; c = c->next) {
        if (isLetter(c, e)
            && 4 * (std::min<int32_t>(c->box.right, fs.right) - std::max<int32_t>(c->box.left, fs.left) + 1) > e)
            return false;
        (2 * centreColumn(c) < fs.left + fs.right ? before : after).push_back(c);
    }
    if (letterCount(before, e) == 0 || letterCount(after, e) == 0 || fs.left - lettersSpan(before, e).right > 2 * e
        || lettersSpan(after, e).left - fs.right > 2 * e)
        return false;
    const double stepBefore = seamStep(before, f, e, pageSlope);
    const double stepAfter = seamStep(f, after, e, pageSlope);
    return stepBefore >= 0 && stepAfter >= 0 && 4 * stepBefore <= 3 * e && 4 * stepAfter <= 3 * e;
}

bool dropStrayMarks(PageNodePool& pool, PageNode* line, int32_t e, double pageSlope)
{
    const Pieces pieces = piecesOf(line);
    // Three letters are the least a run can be fitted to, and they keep the divisions by n below
    // defined.
    if (letterCount(pieces, e) < 3)
        return false;
    const Span span = lettersSpan(pieces, e);
    const Run run = runOfLetters(pieces, e);
    double rows = 0, columns = 0, n = 0;
    for (const PageNode* c : pieces) {
        if (isLetter(c, e)) {
            rows += centreRow(c);
            columns += centreColumn(c);
            n += 1;
        }
    }
    // Letters spread over less than four character sizes give an unsteady slope, so the page's
    // slant stands in.
    const double slope = span.width() >= 4 * e ? run.slope : pageSlope;
    bool dropped = false;
    for (const PageNode* c : pieces) {
        if (isLetter(c, e))
            continue;
        // The line goes through the letters' mean centre. With mean row 100, mean column 200 and
        // slope 0.1, a mark at column 300 is expected at row 110; with e = 20 it may lie 25 rows
        // off.
        const double expected = rows / n + slope * (centreColumn(c) - columns / n);
        if (4 * std::abs(centreRow(c) - expected) <= 5 * e)
            continue;
        const bool within = c->box.right >= span.left && c->box.left <= span.right;
        if (within && besideALetter(c, pieces, e))
            continue;
        // The loop runs over the copied list, so unlinking does not disturb it, and the letters
        // that later marks are measured against stay.
        UnlinkGroupNode(pool, const_cast<PageNode*>(c));
        dropped = true;
    }
    if (dropped)
        RecomputeGroupBox(pool, line);
    return dropped;
}

} // namespace arabic_lines
