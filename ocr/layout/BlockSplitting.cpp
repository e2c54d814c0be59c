/*
 * Cuts blocks that hold more than one text region. RefineBlocksBySplitting walks the top-level
 * list and tries a block at its widest row or column gap, then with the lines that span a column
 * gap lifted out, then along the gutter of two text columns near it. Lines reach new blocks
 * through MoveLineToSplitPart, and a gap split that fails its checks puts the lines back. An
 * answer of 1 from a split means that the tree changed and the block passed in may be gone; -2
 * means that a node or profile could not be had.
 */
#include "ocr/layout/BlockSplitting.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/CoverageProfile.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <cstdlib>

// The limit is in tenths: callers compare it with ten times a gap. The factor falls as the value
// grows. With unit 10, a value of 4 is raised to 10 and gives 170, so a gap must exceed 17; 25
// gives 400, 45 gives 630, 50 gives 650 and 60 gives 720.
int32_t ScaledGapLimit(int32_t value, int32_t unit)
{
    const int32_t m = std::max(value, unit);
    const int32_t half = unit * 5 / 2;
    if (m <= 2 * unit)
        return 17 * m;
    if (m <= half)
        return 16 * m;
    if (m <= 2 * unit + half)
        return 14 * m;
    if (m <= 2 * half)
        return 13 * m;
    return 12 * m;
}

namespace {

// The run analysis of a block's character coverage along the axis; false without memory.
bool charRuns(const PageNode* block, int axis, ProfileRuns* runs)
{
    int32_t* profile = nullptr;
    int32_t count = 0;
    if (AllocProfile(block, axis, &profile, &count) != 0)
        return false;
    AddGrandchildCoverageProfile(block, axis, profile, count);
    AnalyseProfileRuns(profile, count, 0, false, runs);
    std::free(profile);
    return true;
}

// The block's box from its lines, leaving the lines' own boxes.
void boxFromLines(PageNode* block)
{
    UpdateNodeBox(block, true);
}

// Moves every line of the part to the front of the block, keeping their order, and frees the part.
void returnLines(PageNodePool& pool, PageNode* part, PageNode* block)
{
    // The last line moved. The first goes before the block's own lines and the next behind it, so
    // A and B returned to a block holding C give A, B, C.
    PageNode* after = nullptr;
    while (part->firstChild != nullptr) {
        PageNode* line = part->firstChild;
        MoveNodeBetween(line, block, after, after != nullptr ? after->next : block->firstChild);
        after = line;
    }
    FreePageBlockNode(pool, part);
}

// Cuts the line at the column: the characters whose right edge lies beyond it move into a new line
// after it. The new line, or none when either side would be empty (the line is then as before).
// Sets failed when no node is left.
PageNode* cutLine(PageNodePool& pool, PageNode* line, int32_t column, bool* failed)
{
    // Made before any character moves, so that running out of nodes leaves the line untouched. The
    // zero box is replaced once the characters are in.
    PageNode* piece = InsertPageLineNode(pool, line->parent, line, line->next, PageBox {0, 0, 0, 0}, 0);
    if (piece == nullptr) {
        *failed = true;
        return nullptr;
    }
    for (PageNode* character = line->firstChild; character != nullptr;) {
        PageNode* const next = character->next;
        // Characters are not cut: at column 50, one from 40 to 50 stays and one from 45 to 55
        // moves whole.
        if (character->box.right > column)
            MoveNodeBetween(character, piece, NodeChain::last(piece->firstChild), nullptr);
        character = next;
    }
    if (line->firstChild == nullptr) {
        while (piece->firstChild != nullptr)
            MoveNodeBetween(piece->firstChild, line, NodeChain::last(line->firstChild), nullptr);
        FreePageLineNode(pool, piece);
        return nullptr;
    }
    if (piece->firstChild == nullptr) {
        FreePageLineNode(pool, piece);
        return nullptr;
    }
    UpdateNodeBox(line, true);
    UpdateNodeBox(piece, true);
    piece->setDirection(line->direction());
    return piece;
}

} // namespace

int MoveLineToSplitPart(PageNodePool& pool, PageNode** part, PageNode* line, PageNode* after)
{
    PageNode* block = line->parent;
    // The part is created by the first line that needs it, with that line's box and direction,
    // directly behind the given block or, without one, behind the line's own.
    if (*part == nullptr) {
        PageNode* prev = after != nullptr ? after : block;
        *part = InsertPageBlockNode(pool, prev, prev->next, line->box, line->code);
        if (*part == nullptr)
            return -2;
        UpdateBlockStatistics(*part, line->direction(), 0, 0, false);
    }
    if (*part == block)
        return 0;
    // Goes to the front, so a part filled while walking down a block holds its lines in reverse.
    MoveNodeBetween(line, *part, nullptr, (*part)->firstChild);
    UpdateBlockBox(*part);
    return 0;
}

int AssignLineToSplitPart(
    PageNodePool& pool, PageNode** first, PageNode** second, PageNode* line, int32_t position, int axis)
{
    PageNode* const block = line->parent;
    // The second part follows the first, so that both come in page order after the block.
    auto toFirst = [&](PageNode* node) { return MoveLineToSplitPart(pool, first, node, block); };
    // If the second part is made before the first, the first is later inserted between it and the
    // block, so the order holds either way.
    auto toSecond = [&](PageNode* node) {
        return MoveLineToSplitPart(pool, second, node, *first != nullptr && *first != block ? *first : block);
    };
    // For a cut between rows a line goes whole, by its top edge. y grows upwards, so the first
    // part is the upper one.
    if (axis != 0)
        return line->box.top >= position ? toFirst(line) : toSecond(line);
    if (position >= line->box.right)
        return toFirst(line);
    if (position < line->box.left)
        return toSecond(line);
    bool failed = false;
    PageNode* piece = cutLine(pool, line, position, &failed);
    if (failed)
        return -2;
    // 2 tells the caller that the line spans the column but its characters all fall on one side;
    // the line has not been moved.
    if (piece == nullptr)
        return 2;
    if (toFirst(line) != 0 || toSecond(piece) != 0)
        return -2;
    return 0;
}

int SplitBlockAtWidestGap(PageNodePool& pool, PageNode* block, int32_t unit)
{
    const int32_t lines = CountChildren(block);
    if (lines < 3)
        return 0;
    const int32_t e = block->tag() / 2;
    const int32_t c = BlockLineGap(block);
    // Half the character size replaces a slightly smaller line gap: tag 24 gives e 12, which is
    // used for c 10 (60 <= 60), while c 9 stays 9.
    const int32_t rowValue = c <= e && 5 * e <= 6 * c ? e : c;
    const int32_t rowLimit = ScaledGapLimit(rowValue, unit);
    const int32_t columnBase = ScaledGapLimit(BlockCharGap(block), unit);

    ProfileRuns rows;
    if (!charRuns(block, 0, &rows))
        return -2;
    if (block->box.top - block->box.bottom <= rows.meanGap + 2 * rows.meanRun)
        return 0;
    const bool vertical = block->direction() == 1;
    int32_t columnLimit = columnBase;
    // Word gaps can line up by chance over few rows, so the character gap counts double unless a
    // horizontal block has four lines and enough height. With meanRun 20 and meanGap 10 the height
    // must exceed 96.
    if (!vertical && !(lines >= 4 && 5 * block->box.height() > 18 * rows.meanRun + 12 * rows.meanGap))
        columnLimit = ScaledGapLimit(2 * BlockCharGap(block), unit);
    ProfileRuns columns;
    if (!charRuns(block, 1, &columns))
        return -2;
    const int32_t u = rows.widestGap, t = columns.widestGap;
    if (t == 0 && u == 0)
        return 0;
    const bool rowQualifies = u > 0 && 10 * u > rowLimit;
    const bool columnQualifies = t > 0 && 10 * t > columnLimit;
    if (!rowQualifies && !columnQualifies)
        return 0;
    const bool byRows = rowQualifies && (!columnQualifies || u >= t);
    // The cut falls in the middle of the gap: left 100, widestGapEnd 60 and t 20 give 150.
    const int32_t position
        = byRows ? block->box.bottom + rows.widestGapEnd - u / 2 : block->box.left + columns.widestGapEnd - t / 2;
    const int axis = byRows ? 1 : 0;

    PageNode* first = nullptr;
    PageNode* second = nullptr;
    for (PageNode* line = block->firstChild; line != nullptr;) {
        PageNode* next = line->next;
        int answer = AssignLineToSplitPart(pool, &first, &second, line, position, axis);
        if (answer == 2) {
            next = line->next;
            const bool nearFirst = position - line->box.right <= 5 && position != line->box.right && first != nullptr;
            const bool nearSecond = line->box.left - position <= 5 && line->box.left != position && second != nullptr;
            if (nearFirst || nearSecond)
                answer = MoveLineToSplitPart(pool, &second, line, first);
        }
        // Running out of nodes only ends the loop; the checks below put the moved lines back and
        // the answer is 0.
        if (answer == -2)
            break;
        line = next;
    }
    if (first == nullptr && second == nullptr)
        return 0;
    if (first == nullptr || second == nullptr) {
        returnLines(pool, first != nullptr ? first : second, block);
        boxFromLines(block);
        return 0;
    }
    UpdateBlockBox(first);
    UpdateBlockBox(second);
    auto undo = [&] {
        // returnLines puts lines at the front, so second goes back before first for first's lines
        // to lead.
        returnLines(pool, second, block);
        returnLines(pool, first, block);
        boxFromLines(block);
        return 0;
    };
    // A line still in the block went to neither part, and the block can be freed only when it is
    // empty.
    if (block->firstChild != nullptr)
        return undo();
    if (!byRows) {
        const int32_t i = CountChildren(first), j = CountChildren(second);
        const int32_t d = BoxDistance(first->box, second->box, 0);
        // A part of one line needs a clear distance: with t 20, parts 10 or less apart are joined
        // again.
        if (std::min(i, j) == 1 && 2 * d <= t)
            return undo();
        // Above five lines the counts may differ by a factor under three, otherwise under two: 6
        // and 3 are balanced, 5 and 2 are not.
        const bool balanced = std::max(i, j) > 5 ? j < 3 * i && i < 3 * j : j < 2 * i && i < 2 * j;
        if (!balanced) {
            PageNode* fewer = i <= j ? first : second;
            ProfileRuns fewerRows;
            if (!charRuns(fewer, 0, &fewerRows))
                return undo();
            // An unbalanced split stands only if the smaller part has no row gaps or is wide
            // enough: with meanRun 20 and meanGap 10, at least 91.
            if (fewerRows.meanGap != 0 && fewer->box.width() - 1 < 3 * (fewerRows.meanRun + fewerRows.meanGap))
                return undo();
        }
    }
    const uint16_t direction = block->direction();
    const uint16_t tag = block->tag();
    for (PageNode* part : {first, second}) {
        UpdateBlockStatistics(part, direction, 0, 0, true);
        // A part's size may exceed the block's by up to 20 %: for 20, a measured 24 is kept and 25
        // is set back to 20.
        if (5 * part->tag() > 6 * tag)
            part->setTag(tag);
    }
    FreePageBlockNode(pool, block);
    return 1;
}

int FindSideBySideLinePair(
    PageNode* from, int32_t unit, LinePairState& state, PageNode** first, PageNode** partner, PageBox* gap)
{
    auto used = [&](const PageNode* line) {
        return std::find(state.used.begin(), state.used.end(), line) != state.used.end();
    };
    // state carries the lines of pairs already returned from call to call, so starting again at an
    // earlier line yields a new pair.
    for (PageNode* p = from; p != nullptr; p = p->next) {
        if (used(p))
            continue;
        const int32_t hp = p->box.height();
        PageNode* nearest = nullptr;
        int32_t nearestGap = 0;
        for (PageNode* q = p->next; q != nullptr; q = q->next) {
            if (used(q) || !BoxesOverlapY(p->box, q->box))
                continue;
            const int32_t overlap = BoxOverlapLength(p->box, q->box, 1);
            // For hp 20 a candidate must be over 16 high and share at least 2 rows. Only the
            // nearest candidate is then held to more than 16 shared rows; if it fails, a farther
            // one is not tried.
            if (10 * q->box.height() <= 8 * hp || 10 * overlap <= hp / 2)
                continue;
            const int32_t columnGap = BoxGapX(p->box, q->box);
            if (nearest == nullptr || columnGap < nearestGap) {
                nearest = q;
                nearestGap = columnGap;
            }
        }
        if (nearest != nullptr && 10 * BoxOverlapLength(p->box, nearest->box, 1) > 8 * hp && nearestGap > unit) {
            state.used.push_back(p);
            state.used.push_back(nearest);
            *first = p;
            *partner = nearest;
            *gap = {static_cast<int16_t>(std::min(p->box.right, nearest->box.right)),
                std::min(p->box.top, nearest->box.top), static_cast<int16_t>(std::max(p->box.left, nearest->box.left)),
                std::max(p->box.bottom, nearest->box.bottom)};
            return 1;
        }
    }
    return 0;
}

int SplitBlockAtColumnGap(PageNodePool& pool, PageNode* block, int32_t unit)
{
    if (CountChildren(block) < 5)
        return 0;
    LinePairState state;
    bool mergedBack = false;
    PageNode* from = block->firstChild;
    PageNode* p = nullptr;
    PageNode* q = nullptr;
    PageBox gap {};
    while (FindSideBySideLinePair(from, unit, state, &p, &q, &gap) == 1) {
        const int32_t middle = (std::min(p->box.right, q->box.right) + std::max(p->box.left, q->box.left)) / 2;
        PageNode* part = nullptr;
        for (PageNode* line = block->firstChild; line != nullptr;) {
            PageNode* const next = line->next;
            // Lines across the gap, such as a heading, hide it in the column profile, so they are
            // lifted into a part of their own. Only creating the part can fail, and that happens
            // before a line has moved.
            if (line->box.left <= middle && middle < line->box.right && MoveLineToSplitPart(pool, &part, line) == -2)
                return 0;
            line = next;
        }
        from = p->parent == block ? p->next : block->firstChild;
        if (part == nullptr)
            continue;
        boxFromLines(block);
        // Success frees the block, while the lifted lines stay behind as a block of their own.
        if (block->firstChild != nullptr && !BoxesOverlap(block->box, part->box)
            && SplitBlockAtWidestGap(pool, block, unit) == 1) {
            UpdateBlockStatistics(part, part->direction(), 0, 0, true);
            return 1;
        }
        // The lines come back at the end, out of page order; the sort after the loop restores it.
        while (part->firstChild != nullptr)
            MoveNodeBetween(part->firstChild, block, NodeChain::last(block->firstChild), nullptr);
        block->box = BoxUnion(block->box, part->box);
        FreePageBlockNode(pool, part);
        mergedBack = true;
        from = p->next;
    }
    if (mergedBack)
        SortChildrenByTop(block);
    return 0;
}

int CutBlockLinesAtColumn(PageNodePool& pool, PageNode* block, PageNode** second, int32_t column, int32_t joinLimit)
{
    for (PageNode* line = block->firstChild; line != nullptr;) {
        PageNode* next = line->next;
        if (line->box.left <= column && column < line->box.right) {
            bool failed = false;
            PageNode* piece = cutLine(pool, line, column, &failed);
            if (failed)
                return -2;
            if (piece != nullptr) {
                // Skips the piece just made, and is read now because the piece may be moved or
                // freed below.
                next = piece->next;
                if (BoxGapX(line->box, piece->box) < joinLimit) {
                    MergeChildrenByLeft(piece, line);
                    UpdateNodeBox(line, true);
                    FreePageLineNode(pool, piece);
                } else if (MoveLineToSplitPart(pool, second, piece, block) == -2) {
                    return -2;
                }
            }
        }
        line = next;
    }
    if (*second != nullptr && (*second)->firstChild == nullptr) {
        FreePageBlockNode(pool, *second);
        *second = nullptr;
    }
    return 0;
}

namespace {

bool underColumns(const PageNode* block, const PageNode* column, int32_t tag)
{
    return column != block && column->direction() == block->direction() && CountChildren(column) >= 4
        && BoxOverlapClassX(block->box, column->box, 95) == 0 && BoxDistance(block->box, column->box, 1) <= 3 * tag;
}

bool rowsAlign(const PageNode* r, const PageNode* q)
{
    const int32_t overlap = BoxOverlapLength(r->box, q->box, 1);
    return 10 * overlap >= 9 * r->box.height() || 10 * overlap >= 9 * q->box.height();
}

} // namespace

int SplitBlockUnderColumnPair(PageNodePool& pool, PageNode* block)
{
    const int32_t lines = CountChildren(block);
    if (lines < 1 || lines > 2)
        return 0;
    const int32_t tag = block->tag();
    PageNode* r = nullptr;
    PageNode* q = nullptr;
    for (PageNode* a = pool.firstTop; a != nullptr && q == nullptr; a = a->next) {
        if (!underColumns(block, a, tag))
            continue;
        for (PageNode* b = a->next; b != nullptr; b = b->next)
            if (underColumns(block, b, tag) && rowsAlign(a, b)) {
                r = a;
                q = b;
                break;
            }
    }
    if (r == nullptr)
        return 0;
    const int32_t columnsWidth = r->box.width() + q->box.width() - 2;
    // The gutter must be at least half a character wide, and the block must be wider than the two
    // columns together.
    if (BoxGapX(r->box, q->box) < tag / 2 || columnsWidth >= block->box.width() - 1)
        return 0;
    const int32_t middle = (std::min(r->box.right, q->box.right) + std::max(r->box.left, q->box.left)) / 2;
    PageNode* second = nullptr;
    if (CutBlockLinesAtColumn(pool, block, &second, middle, tag / 2) == -2)
        return -2;
    int answer = 0;
    if (second != nullptr) {
        boxFromLines(block);
        answer = 1;
    }
    // Collected beforehand because the cuts below insert new blocks into the list being walked.
    std::vector<PageNode*> wide;
    PageNode* const stop = second != nullptr ? second->next : nullptr;
    for (PageNode* b = block; b != nullptr; b = b->next) {
        wide.push_back(b);
        if (second != nullptr && b == stop)
            break;
    }
    const int32_t rightmost = std::max(r->box.right, q->box.right);
    const int32_t leftmost = std::min(r->box.left, q->box.left);
    for (PageNode* b : wide) {
        if (b->box.width() - 1 <= columnsWidth)
            continue;
        // The cut lies just outside the columns or at the block's middle, whichever is farther
        // out. With columns ending at 500, a block from 100 to 700 is cut at 501 and one from 100
        // to 1100 at 600.
        const int32_t mid = (b->box.left + b->box.right) / 2;
        int32_t cut;
        if (rightmost < b->box.right)
            cut = std::max(rightmost + 1, mid);
        else if (b->box.left >= leftmost)
            continue;
        else
            cut = std::min(mid, leftmost - 1);
        PageNode* part = nullptr;
        if (CutBlockLinesAtColumn(pool, b, &part, cut, tag / 2) == -2)
            return -2;
        if (part != nullptr) {
            boxFromLines(b);
            answer = 1;
        }
    }
    return answer;
}

int RefineBlocksBySplitting(PageNodePool& pool, int32_t meanCharSize)
{
    if (pool.firstTop == nullptr)
        return 0;
    const int32_t unit = meanCharSize / 3;
    // Finds where to resume after a split, counted from the old neighbours because the block may
    // be freed. A widest-gap split leaves two parts before the successor, so two steps back reach
    // the first and both are tried again. A column-gap split also leaves the lifted lines as a
    // third block, hence three steps. At the end of the list the walk resumes behind the
    // predecessor.
    auto back = [&pool](PageNode* successor, PageNode* predecessor, int places) -> PageNode* {
        if (successor == nullptr)
            return predecessor != nullptr ? predecessor->next : pool.firstTop;
        for (int i = 0; i < places && successor != nullptr; ++i)
            successor = successor->prev;
        return successor;
    };
    for (PageNode* block = pool.firstTop; block != nullptr;) {
        if (CountChildren(block) < 2) {
            block = block->next;
            continue;
        }
        PageNode* const predecessor = block->prev;
        PageNode* const successor = block->next;
        int answer = SplitBlockAtWidestGap(pool, block, unit);
        // Without nodes nothing further can be split; the tree is valid as it stands.
        if (answer == -2)
            break;
        if (answer != 0) {
            block = back(successor, predecessor, 2);
            continue;
        }
        answer = SplitBlockAtColumnGap(pool, block, unit);
        if (answer == 0)
            answer = SplitBlockUnderColumnPair(pool, block);
        if (answer == -2)
            break;
        block = answer != 0 ? back(successor, predecessor, 3) : block->next;
    }
    // 1 even when no block was split; 0 is kept for a page without blocks.
    return 1;
}
