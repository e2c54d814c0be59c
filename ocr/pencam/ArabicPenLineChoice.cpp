#include "ocr/pencam/ArabicPenLineChoice.h"

#include "ocr/image/GroupTree.h"
#include "ocr/pencam/ArabicLetters.h"
#include "ocr/pencam/ArabicLineFragments.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace arabic_lines;

namespace {

// What the Arabic choice keeps of a line.
struct ArabicCandidate {
    PageNode* line = nullptr;
    int32_t row = 0;
    int32_t width = 0;
    bool marginFlag = false;
    int32_t marginCount = 0;
    LineShapeStats stats;
};

// The measures every line is judged by: the character size e (the mean height of the tall
// components), an eighth of it (3 at least), the row the lines' rows count from and the middle row.
struct ChoiceFrame {
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t e = 0;
    int32_t e8 = 0;
    int32_t rowBase = 0;
    int32_t mid = 0;
};

int32_t componentsMean(const PageNodePool& pool, int32_t imageHeight)
{
    int64_t tallSum = 0, allSum = 0;
    int32_t tallCount = 0, allCount = 0;
    for (const PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (const PageNode* l = g->firstChild; l != nullptr; l = l->next) {
            for (const PageNode* c = l->firstChild; c != nullptr; c = c->next) {
                allSum += pieceHeight(c);
                ++allCount;
                if (6 * pieceHeight(c) > imageHeight && 2 * pieceWidth(c) < 3 * pieceHeight(c)) {
                    tallSum += pieceHeight(c);
                    ++tallCount;
                }
            }
        }
    }
    if (tallCount > 0)
        return static_cast<int32_t>(tallSum / tallCount);
    return allCount > 0 ? static_cast<int32_t>(allSum / allCount) : 0;
}

// The line's reference row: the centre row of its component nearest its centre column, averaged
// with its text-tall neighbours'.
int32_t referenceRow(const PageNode* line, int32_t e, int32_t rowBase)
{
    const int32_t centre = centreColumn(line);
    const PageNode* nearest = line->firstChild;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (std::abs(c->box.left - centre) < std::abs(nearest->box.left - centre))
            nearest = c;
    }
    int32_t t = centreRow(nearest) - rowBase;
    if (nearest->next != nullptr && 10 * pieceHeight(nearest->next) > e)
        t = (t + centreRow(nearest->next) - rowBase) / 2;
    if (nearest->prev != nullptr && 10 * pieceHeight(nearest->prev) > e)
        t = (t + centreRow(nearest->prev) - rowBase) / 2;
    return t;
}

// The right end of the line's letters (of its box when it holds nothing but shadows).
int32_t lettersRight(const PageNode* line, int32_t e)
{
    int32_t right = -1;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (!isShadow(c, e))
            right = std::max<int32_t>(right, c->box.right);
    }
    return right >= 0 ? right : line->box.right;
}

// The centre row of the line's first character in reading order: its rightmost piece of at least
// half the character size (its rightmost piece when none is that high), shadows left out.
int32_t startRow(const PageNode* line, int32_t e, int32_t rowBase)
{
    const PageNode* first = nullptr;
    const PageNode* rightmost = nullptr;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (isShadow(c, e))
            continue;
        if (rightmost == nullptr || c->box.right > rightmost->box.right)
            rightmost = c;
        if (2 * pieceHeight(c) >= e && (first == nullptr || c->box.right > first->box.right))
            first = c;
    }
    if (rightmost == nullptr)
        rightmost = line->firstChild;
    return centreRow(first != nullptr ? first : rightmost) - rowBase;
}

// The rows the lines of the last group take: their lowest bottom and highest top (the picture's
// height and 0 when it has none).
struct RowRange {
    int32_t lowestBottom = 0;
    int32_t highestTop = 0;
};

RowRange rowsOfLastGroup(const PageNodePool& pool, int32_t imageHeight)
{
    int32_t lowestBottom = imageHeight, highestTop = 0;
    const PageNode* lastGroup = GetFirstGroup(pool);
    while (lastGroup != nullptr && lastGroup->next != nullptr)
        lastGroup = lastGroup->next;
    if (lastGroup != nullptr) {
        for (const PageNode* l = lastGroup->firstChild; l != nullptr; l = l->next) {
            lowestBottom = std::min<int32_t>(lowestBottom, l->box.bottom);
            highestTop = std::max<int32_t>(highestTop, l->box.top);
        }
    }
    return {lowestBottom, highestTop};
}

// The slant of the page: the run of the line with the most letters, for fragments too short to say
// theirs.
double pageSlopeOf(const PageNodePool& pool, int32_t e)
{
    double pageSlope = 0;
    int32_t mostLetters = 0;
    for (const PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (const PageNode* line = g->firstChild; line != nullptr; line = line->next) {
            const Pieces pieces = piecesOf(line);
            const Run run = runOfLetters(pieces, e);
            if (run.valid && letterCount(pieces, e) > mostLetters) {
                mostLetters = letterCount(pieces, e);
                pageSlope = run.slope;
            }
        }
    }
    return pageSlope;
}

// What the choice measures of a line: its width, reference row and shape, and how many of its
// pieces lie on the picture's bottom or top margin.
ArabicCandidate describeCandidate(const CGroupingGlimmet& grouping, PageNode* line, const ChoiceFrame& frame)
{
    const int32_t e = frame.e, rowBase = frame.rowBase, imageHeight = frame.imageHeight;
    ArabicCandidate c;
    c.line = line;
    c.width = pieceWidth(line);
    c.row = referenceRow(line, e, rowBase);
    ComputeLineShapeStats(grouping, line, c.stats);
    const int32_t s0 = c.stats.values[0];
    const int32_t lim = s0 <= 27 ? 4 * s0 / 10 : 10;
    int32_t j = 0, i = 0;
    for (const PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        j += p->box.bottom <= line->box.bottom + 2 ? 1 : 0;
        i += p->box.top >= line->box.top - 2 ? 1 : 0;
    }
    const bool lowEdge = line->box.bottom < 11;
    const bool highEdge = line->box.top >= imageHeight - 10;
    c.marginFlag = (lowEdge && j > lim) || (highEdge && i > lim);
    c.marginCount = lowEdge ? j : highEdge ? i : 0;
    return c;
}

// Whether the candidate replaces the line chosen so far; the candidate's row becomes the end row of
// a descending line first.
bool replacesChosen(ArabicCandidate& candidate, const ArabicCandidate& chosen, const ChoiceFrame& frame)
{
    const PageNode* line = candidate.line;
    const int32_t e = frame.e, e8 = frame.e8, rowBase = frame.rowBase, mid = frame.mid;
    const int32_t imageWidth = frame.imageWidth, imageHeight = frame.imageHeight;
    const auto& k = chosen.stats.values;
    const auto& l = candidate.stats.values;
    const int32_t wL = candidate.width;
    const int32_t wC = chosen.width;
    // The pen is set down at the start of its line: a first character nearer the middle by
    // more than half the character size decides, whatever the rows at the lines' centres, which a
    // slant moves far apart.
    const int32_t startOff = std::abs(startRow(line, e, rowBase) - mid);
    const int32_t chosenStartOff = std::abs(startRow(chosen.line, e, rowBase) - mid);
    // The start is also where along the strip the line begins: a line that ends more than four
    // characters short of another's right end, at a row no nearer the middle by half a character
    // (where a letter of it may sit on the middle row by chance), is the left part of a line
    // split at a word gap, not the start of the pen's line.
    const int32_t right = lettersRight(line, e);
    const int32_t chosenRight = lettersRight(chosen.line, e);
    const bool startsFurtherRight = right > chosenRight + 4 * e && 2 * startOff <= 2 * chosenStartOff + e;
    const bool chosenStartsFurtherRight = chosenRight > right + 4 * e && 2 * chosenStartOff <= 2 * startOff + e;
    const bool startDecides = 2 * startOff + e < 2 * chosenStartOff || 2 * chosenStartOff + e < 2 * startOff
        || startsFurtherRight || chosenStartsFurtherRight;
    const bool startsNearer
        = startDecides && (startsFurtherRight || (!chosenStartsFurtherRight && startOff < chosenStartOff));
    const bool strong
        = 4 * l[3] > 3 * e || 4 * l[5] > 3 * e || 4 * l[6] > 3 * e || (6 * k[3] < imageHeight && k[3] < l[3]);
    // The first line is kept without the size tests: a line is freed for its size only when its
    // letters run clearly smaller than the kept line's, or the first line of the picture would
    // win whenever the letters run small beside the tall strokes that e measures. No line that
    // starts nearer the middle is freed for its size or width: on a slanted strip the pen's
    // line may hold only a few words while its neighbours run across the picture. Nor is a
    // line lying wholly right of the kept one, nearer the start of the reading, freed for its
    // width: the comparison below lets it replace the kept line.
    const int32_t peakL = std::max({l[3], l[5], l[6]});
    const int32_t peakK = std::max({k[3], k[5], k[6]});
    bool drop = (!strong && !startsNearer && 4 * peakL < 3 * peakK)
        || (!startsNearer && line->box.left <= chosen.line->box.right && imageWidth >= 2 * wL && wL < wC
            && pieceHeight(line) <= 250 && l[0] <= 9 && (4 * wL < 3 * wC || k[3] >= l[3])
            && (k[7] > 19 || imageHeight >= 4 * l[3] || 2 * l[3] >= imageHeight));
    bool replace = false;
    if (!drop) {
        int32_t endRow = 0;
        if (TestLineDescends(line, chosen.line, endRow, candidate.stats))
            candidate.row = endRow - rowBase;
        if (!startsNearer && 4 * peakL < 3 * peakK && k[0] >= 3 && k[3] > l[3] && 4 * l[3] < 3 * e
            && ((2 * l[5] < e && 4 * l[1] > l[0]) || (2 * l[6] < e && 4 * l[2] > l[0])))
            drop = true;
    }
    if (!drop && startDecides) {
        replace = startsNearer;
    } else if (!drop) {
        const int32_t p = std::abs(candidate.row - mid);
        const int32_t o = std::abs(chosen.row - mid);
        const PageBox& lb = line->box;
        const PageBox& kb = chosen.line->box;
        if (o - 3 * e8 <= p && p < o + e8 && wL <= wC && 10 * wL >= 8 * wC) {
            replace = lb.right > kb.right + 2 * e
                || (candidate.marginCount < chosen.marginCount && (chosen.marginFlag || chosen.marginCount > 5))
                || lb.bottom > kb.bottom;
        } else {
            replace = (p < o - 2 * e8
                          && (2 * wL >= wC || (chosen.marginFlag && candidate.marginCount < chosen.marginCount)))
                || (p <= o + 2 * e8 && 10 * wL >= 9 * wC && lb.right > kb.right + 2 * e) || lb.left > kb.right;
        }
    }
    return replace;
}

// Frees the lines lower than half the character size and answers the line chosen of the others; those
// passed over are listed, in order.
ArabicCandidate choosePenLine(
    const CGroupingGlimmet& grouping, PageNodePool& pool, const ChoiceFrame& frame, std::vector<PageNode*>& passedOver)
{
    ArabicCandidate chosen;
    for (PageNode* g = GetFirstGroup(pool); g != nullptr; g = g->next) {
        for (PageNode* line = g->firstChild; line != nullptr;) {
            PageNode* next = line->next;
            if (line->firstChild == nullptr || 2 * pieceHeight(line) < frame.e) {
                FreeGroupSubtree(pool, line);
                line = next;
                continue;
            }
            ArabicCandidate candidate = describeCandidate(grouping, line, frame);
            if (chosen.line == nullptr) {
                chosen = candidate;
                line = next;
                continue;
            }
            if (replacesChosen(candidate, chosen, frame)) {
                passedOver.push_back(chosen.line);
                chosen = candidate;
            } else {
                passedOver.push_back(line);
            }
            line = next;
        }
    }
    return chosen;
}

// The pen's line may reach the choice in fragments, split at word gaps: those that continue the kept
// line side by side along its rows join it, the others go.
void joinFragmentsAndFreeTheRest(const CGroupingGlimmet& grouping, PageNodePool& pool, ArabicCandidate& chosen,
    std::vector<PageNode*>& passedOver, int32_t e, double pageSlope)
{
    for (bool joined = chosen.line != nullptr; joined;) {
        joined = false;
        for (PageNode*& q : passedOver) {
            if (q == nullptr
                || !(continuesLine(q, chosen.line, e, pageSlope) || fillsAGap(q, chosen.line, e, pageSlope)))
                continue;
            while (PageNode* c = q->firstChild)
                MoveGroupNodeToFront(pool, q, c, chosen.line);
            FreeGroupSubtree(pool, q);
            q = nullptr;
            SortGroupChildrenByLeftThenRight(pool, chosen.line, true);
            RecomputeGroupBox(pool, chosen.line);
            ComputeLineShapeStats(grouping, chosen.line, chosen.stats);
            joined = true;
        }
    }
    for (PageNode* q : passedOver) {
        if (q != nullptr)
            FreeGroupSubtree(pool, q);
    }
}

void freeEmptyGroups(PageNodePool& pool)
{
    for (PageNode* g = GetFirstGroup(pool); g != nullptr;) {
        PageNode* next = g->next;
        if (g->firstChild == nullptr)
            FreeGroupTopNode(pool, g);
        g = next;
    }
}

} // namespace

bool TestLineDescends(const PageNode* line, const PageNode* other, int32_t& endRow, const LineShapeStats& stats)
{
    if (stats.peak() <= 20 || stats.leftLowPieces() + stats.rightLowPieces() > 5
        || 2 * pieceWidth(other) < pieceWidth(line))
        return false;
    const int32_t count = stats.pieceCount();
    const int32_t k = std::max(count <= 10 ? 1 : count / 10, 1);
    std::vector<const PageNode*> pieces;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
        pieces.push_back(c);
    if (pieces.size() < static_cast<size_t>(k))
        return false;
    int64_t first = 0, last = 0;
    for (int32_t i = 0; i < k; ++i) {
        first += centreRow(pieces[static_cast<size_t>(i)]);
        last += centreRow(pieces[pieces.size() - 1 - static_cast<size_t>(i)]);
    }
    first /= k;
    last /= k;
    if (2 * (first - last) < stats.peak())
        return false;
    endRow = static_cast<int32_t>(last);
    return true;
}

int RegroupArabicLines(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    const int32_t imageHeight = grouping.height();
    const int32_t e = componentsMean(pool, imageHeight);
    const RowRange lastRows = rowsOfLastGroup(pool, imageHeight);
    const bool rowMerge = (grouping.selection() & 0x4000) != 0;
    if (rowMerge)
        mergeLinesOnOneRow(pool);
    if (PageNode* first = GetFirstGroup(pool))
        SortGroupChildrenByLeft(pool, first, true);
    if ((grouping.selection() & 0x8000) != 0)
        return 1;
    const double pageSlope = pageSlopeOf(pool, e);
    splitLinesAtSteps(pool, e, pageSlope);
    if (PageNode* first = GetFirstGroup(pool))
        SortGroupChildrenByLeft(pool, first, true);
    ChoiceFrame frame;
    frame.imageWidth = grouping.width();
    frame.imageHeight = imageHeight;
    frame.e = e;
    frame.e8 = std::max(e / 8, 3);
    frame.rowBase = rowMerge ? lastRows.lowestBottom : 0;
    frame.mid = rowMerge ? std::max(lastRows.highestTop - lastRows.lowestBottom + 1, 1) / 2 : imageHeight / 2;

    std::vector<PageNode*> passedOver;
    ArabicCandidate chosen = choosePenLine(grouping, pool, frame, passedOver);
    joinFragmentsAndFreeTheRest(grouping, pool, chosen, passedOver, e, pageSlope);
    if (chosen.line != nullptr && dropStrayMarks(pool, chosen.line, e, pageSlope))
        ComputeLineShapeStats(grouping, chosen.line, chosen.stats);
    freeEmptyGroups(pool);
    if (PageNode* first = firstGroupLine(pool); first != nullptr && chosen.line != nullptr) {
        first->measure = chosen.stats.values[0];
        first->flags = chosen.stats.values[7];
    }
    return 1;
}
