/*
 * Prunes and fuses the pieces of a tree of groups, lines and pieces, judging them mostly by their
 * boxes. The height filters share one walk over the first line and each hand it a rule of their
 * own; that walk can free the line and even the group, so both have to be fetched again
 * afterwards. Two of the merges grow the earlier piece in place and unlink the later one, while
 * the column merge puts new pieces in place of the old. Edges are inclusive and rows grow upwards,
 * so a box's top is the larger number.
 */
#include "ocr/pencam/GroupingComponentFilters.h"

#include "ocr/image/GroupTree.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/pencam/ArabicComponentPasses.h"
#include "ocr/pencam/CGroupingGlimmet.h"
#include "ocr/pencam/ComponentGeometry.h"
#include "ocr/pencam/GroupingMeasures.h"

#include <algorithm>
#include <vector>

namespace {

// Walks the first line's pieces and unlinks those the rule names; the rule sees the piece and may
// end the walk (answering true for "remove the rest").
template <typename Rule> void removeFirstLinePieces(PageNodePool& pool, Rule rule)
{
    PageNode* line = firstGroupLine(pool);
    if (line == nullptr)
        return;
    for (PageNode* p = line->firstChild; p != nullptr;) {
        // Read before the rule runs, because unlinking p takes it out of the list.
        PageNode* next = p->next;
        if (rule(p))
            UnlinkGroupNode(pool, p);
        p = next;
    }
    DropEmptyFirstLine(pool);
}

// The general removal rules: far right pieces that are too tall or flat (a), and the last eighth's
// tall narrow pieces (b).
bool generalRuleRemoves(const PageNode* p, int32_t e, int32_t imageWidth, bool ruleB)
{
    const int32_t h = pieceHeight(p);
    const int32_t w = pieceWidth(p);
    const int32_t left = p->box.left;
    // With e = 20 and a picture 640 wide, a piece starting right of column 512 goes when it is
    // over 40 rows high, or over 40 columns wide and under 12 rows high.
    if (5 * left > 4 * imageWidth && (h > 2 * e || (w > 2 * e && 10 * h < 6 * e)))
        return true;
    // Same numbers: right of column 560 a piece over 25 rows high goes when it is also more than
    // 1.4 times as high as wide, so 28 by 20 stays and 29 by 20 goes.
    return ruleB && 8 * left > 7 * imageWidth && 100 * h > 125 * e && 10 * h > 14 * w;
}

int64_t boxArea(const PageBox& box)
{
    // Both edges belong to the box, hence the + 1; the cast comes before the product so that the
    // multiplication runs in 64 bits.
    return static_cast<int64_t>(box.right - box.left + 1) * (box.top - box.bottom + 1);
}

// The language's condition on top of the two shared columns and rows. Korean and Thai want a fifth
// of the smaller box: boxes of area 400 and 100 merge from a shared area of 20.
bool overlapMerges(const CGroupingGlimmet& grouping, const PageNode* a, const PageNode* b, const PageBox& shared)
{
    if (grouping.isLanguage(GroupingLanguage::Korean) || grouping.isLanguage(GroupingLanguage::Thai))
        return 5 * boxArea(shared) >= std::min(boxArea(a->box), boxArea(b->box));
    if (grouping.isLanguage(GroupingLanguage::Arabic) || grouping.isLanguage(GroupingLanguage::Hindi))
        return ComponentOverlapMergeTest(grouping, a, b) == 1;
    return true;
}

} // namespace

bool IsLargeCharHeight(int32_t e, int32_t imageHeight)
{
    // The percentage halves above 200 rows, so the limit drops there: at 200 rows e must exceed
    // 60, at 201 rows 31 is enough.
    return 100 * e > imageHeight * (imageHeight <= 200 ? 30 : 15);
}

void DropEmptyFirstLine(PageNodePool& pool)
{
    PageNode* group = GetFirstGroup(pool);
    if (group == nullptr)
        return;
    if (group->firstChild != nullptr && group->firstChild->firstChild == nullptr)
        FreeGroupSubtree(pool, group->firstChild);
    // Checked second and read anew, since freeing the line above may have left the group without
    // children.
    if (group->firstChild == nullptr)
        FreeGroupTopNode(pool, group);
}

uint16_t FilterPiecesByHeight(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    // Estimated once, before anything is removed; the caller gets this value and not one for the
    // pieces that remain.
    const uint16_t e = EstimateCharHeight(pool);
    if (IsLargeCharHeight(e, grouping.height())) {
        const bool ruleB = !grouping.isLanguage(GroupingLanguage::Korean);
        removeFirstLinePieces(
            pool, [&](const PageNode* p) { return generalRuleRemoves(p, e, grouping.width(), ruleB); });
    }
    return e;
}

uint16_t FilterPiecesByHeightJapanese(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    const uint16_t e = EstimateCharHeight(pool);
    if (!IsLargeCharHeight(e, grouping.height()))
        return e;
    const int32_t w = grouping.width();
    // Lives across the calls of the rule, so one wide gap condemns all pieces behind it.
    bool cutRest = false;
    removeFirstLinePieces(pool, [&](const PageNode* p) {
        if (cutRest)
            return true;
        const PageNode* next = p->next;
        // With e = 30 and a width of 640, this fires when the next piece starts right of column
        // 512 and more than 45 columns after p ends. p->next is still linked, as the walk unlinks
        // only the piece it stands on.
        if (e >= 21 && next != nullptr && 5 * next->box.left > 4 * w && 2 * (next->box.left - p->box.right) > 3 * e) {
            cutRest = true; // the pieces after this one go; this one stays
            return false;
        }
        return generalRuleRemoves(p, e, w, true);
    });
    return e;
}

uint16_t FilterPiecesByHeightThai(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    const uint16_t e = EstimateCharHeightThai(grouping, pool);
    PageNode* group = GetFirstGroup(pool);
    // Stored ahead of the early return and of the walk, which may free this group.
    if (group != nullptr)
        group->flags = e;
    if (e < 20 || !IsLargeCharHeight(e, grouping.height()))
        return e;
    const int32_t w = grouping.width();
    removeFirstLinePieces(pool, [&](const PageNode* p) {
        const int32_t h = pieceHeight(p);
        // Above 3.5 times e a piece goes wherever it stands; the rule below covers only the last
        // fifth of the width.
        if (10 * h > 35 * e)
            return true;
        return 5 * p->box.left > 4 * w && (h > 3 * e || (pieceWidth(p) > 2 * e && 10 * h < 6 * e));
    });
    return e;
}

uint16_t FilterPiecesByHeightHindi(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    const uint16_t e = EstimateCharHeight(pool);
    PageNode* line = firstGroupLine(pool);
    // Filtering needs e above a fifth of the picture height: at 200 rows, 40 leaves the pieces
    // alone and 41 does not.
    if (!grouping.isLanguage(GroupingLanguage::Hindi) || line == nullptr || 5 * e <= grouping.height())
        return e;
    // The reach test takes the pieces already passed as left neighbours, which holds only in
    // left-edge order.
    SortGroupChildrenByLeftThenRight(pool, line, true);
    const int32_t w = grouping.width();
    // The left neighbour's reach: the previous piece, or a taller piece further left that reaches
    // further right. Removed pieces still count, as they stood when the walk passed them.
    std::vector<const PageNode*> passed;
    removeFirstLinePieces(pool, [&](const PageNode* p) {
        const int32_t h = pieceHeight(p);
        const int32_t pw = pieceWidth(p);
        bool remove = false;
        // The wider a flat piece, the higher it may be and still go. With e = 30: over 75 rows
        // high, or wider than 90 and under 12 high, or wider than 60 and under 6 high.
        if (5 * p->box.left > 4 * w)
            remove = 10 * h > 25 * e || (pw > 3 * e && 10 * h < 4 * e) || (pw > 2 * e && 10 * h < 2 * e);
        if (!remove && 8 * p->box.left > 7 * w) {
            if (10 * h > 15 * e && h > 2 * pw) {
                remove = true;
            } else if (!passed.empty()) {
                int32_t reach = passed.back()->box.right;
                // Only the nearest earlier piece higher than half of e is asked, so a small mark
                // in between does not hide the end of a letter.
                for (auto it = passed.rbegin(); it != passed.rend(); ++it) {
                    if (2 * pieceHeight(*it) > e) {
                        reach = std::max(reach, static_cast<int32_t>((*it)->box.right));
                        break;
                    }
                }
                // With e = 30, a start more than 120 columns past the reach removes the piece.
                remove = p->box.left - reach > 4 * e;
            }
        }
        // Appended after the tests, or the piece would count as its own left neighbour.
        passed.push_back(p);
        return remove;
    });
    return e;
}

bool MergeOverlappingPieces(const CGroupingGlimmet& grouping, PageNodePool& pool)
{
    bool merged = false;
    for (PageNode* group = GetFirstGroup(pool); group != nullptr; group = group->next)
        group->measure = 1002;
    for (PageNode* group = GetFirstGroup(pool); group != nullptr; group = group->next) {
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            for (PageNode* a = line->firstChild; a != nullptr; a = a->next) {
                for (PageNode* b = a->next; b != nullptr;) {
                    PageBox shared {};
                    PageNode* next = b->next;
                    if (BoxIntersection(a->box, b->box, &shared) && shared.width() >= 2 && shared.height() >= 2
                        && overlapMerges(grouping, a, b, shared)) {
                        a->box = BoxUnion(a->box, b->box);
                        a->measure += b->measure;
                        UnlinkGroupNode(pool, b);
                        merged = true;
                        // The grown box may now touch pieces that were passed over, so the search
                        // restarts right behind a. It ends because each merge takes one piece out
                        // of the line.
                        next = a->next;
                    }
                    b = next;
                }
            }
        }
    }
    return merged;
}

bool MergeOverlappingPiecePairs(PageNodePool& pool)
{
    PageNode* line = firstGroupLine(pool);
    if (line == nullptr)
        return false;
    auto tiny = [](const PageNode* p) { return pieceWidth(p) <= 4 && pieceHeight(p) <= 4; };
    bool merged = false;
    for (PageNode* a = line->firstChild; a != nullptr; a = a->next) {
        if (tiny(a))
            continue;
        // Left-edge order allows the stop at the first piece starting beyond a. The right edge is
        // read anew each round, so a merge lengthens the search.
        for (PageNode* b = a->next; b != nullptr && b->box.left <= a->box.right;) {
            PageNode* next = b->next;
            const int32_t minRight = std::min(a->box.right, b->box.right);
            const int32_t maxLeft = std::max(a->box.left, b->box.left);
            // Negative when the rows overlap; a bottom of 20 above a top of 17 gives 3 and still
            // passes.
            const int32_t gap = std::max(a->box.bottom, b->box.bottom) - std::min(a->box.top, b->box.top);
            const int32_t narrower = std::min(pieceWidth(a), pieceWidth(b));
            // If the narrower piece is 20 wide, the right and left limits must lie at least 10
            // apart; below a width of 10, two common columns are enough.
            if (!tiny(b) && minRight > maxLeft && gap <= 4 && (narrower < 10 || minRight - maxLeft >= narrower / 2)) {
                a->box = BoxUnion(a->box, b->box);
                UnlinkGroupNode(pool, b);
                merged = true;
            }
            b = next;
        }
    }
    return merged;
}

bool MergeLinePiecesByColumns(PageNodePool& pool, PageNode* line)
{
    const int32_t left = line->box.left;
    const int32_t columns = line->box.right - left + 1;
    if (columns <= 0 || line->firstChild == nullptr)
        return true;
    std::vector<int32_t> profile(static_cast<size_t>(columns), 0);
    std::vector<PageNode*> pieces;
    for (PageNode* p = line->firstChild; p != nullptr; p = p->next) {
        pieces.push_back(p);
        // Trimming keeps neighbours that barely overlap in separate runs: with the line starting
        // at 10, pieces on columns 10 to 19 and 18 to 27 fill profile columns 2 to 6 and 10 to 14.
        const int32_t d = pieceWidth(p) > 5 ? 2 : 0;
        const int32_t from = std::max(p->box.left + d - left, 0);
        const int32_t to = std::min(p->box.right - d - left, columns);
        for (int32_t c = from; c < to; ++c)
            profile[static_cast<size_t>(c)] += pieceHeight(p);
    }
    int32_t column = 0;
    while (column < columns) {
        while (column < columns && profile[static_cast<size_t>(column)] == 0)
            ++column;
        if (column >= columns)
            break;
        const int32_t i = column;
        while (column < columns && profile[static_cast<size_t>(column)] != 0)
            ++column;
        // j is the first empty column behind the run. The next run starts after it, so a centre on
        // j still belongs to one run only, and a centre further out in the gap leaves its piece
        // untouched.
        const int32_t j = column;
        PageBox run = kEmptyBox;
        bool any = false;
        for (const PageNode* p : pieces) {
            if (p == nullptr)
                continue;
            const int32_t centre = centreColumn(p) - left;
            if (centre >= i && centre <= j) {
                run = BoxUnion(run, p->box);
                any = true;
            }
        }
        // The new piece is made before the old ones go, so a full pool loses nothing.
        if (!any || InsertGroupCharNode(pool, line, nullptr, line->firstChild, run, 0) == nullptr)
            continue;
        // The list was filled before any new piece was made, so a joined piece is never taken up
        // again by a later run.
        for (PageNode*& p : pieces) {
            if (p == nullptr)
                continue;
            const int32_t centre = centreColumn(p) - left;
            if (centre >= i && centre <= j) {
                UnlinkGroupNode(pool, p);
                p = nullptr;
            }
        }
    }
    return true;
}

bool MergePiecesByColumns(PageNodePool& pool)
{
    for (PageNode* group = GetFirstGroup(pool); group != nullptr; group = group->next) {
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
            MergeLinePiecesByColumns(pool, line);
    }
    return true;
}

bool DropSmallLines(PageNodePool& pool)
{
    for (PageNode* group = GetFirstGroup(pool); group != nullptr;) {
        PageNode* nextGroup = group->next;
        for (PageNode* line = group->firstChild; line != nullptr;) {
            PageNode* next = line->next;
            // The line's own box decides: 10 by 10 stays, 9 by 100 goes.
            if (pieceHeight(line) <= 9 || pieceWidth(line) <= 9)
                FreeGroupSubtree(pool, line);
            line = next;
        }
        if (group->firstChild == nullptr)
            FreeGroupTopNode(pool, group);
        group = nextGroup;
    }
    return true;
}
