/*
 * Holds the segments of a line and finds cheap ways to cut it. SetUpLineSegments must run first,
 * because the longer segments get their boxes from the single-box records. SegmentRangeByCost then
 * scores the segments of a stretch, fills a table of path costs and walks it backwards to list the
 * chosen segments. SecondCutWins compares two finished cuts instead, leaving the scoring to its
 * caller's function. The segment states carry over between calls, so a segment that is already
 * classified is not read again.
 */
#include "ocr/cjk/common/CjkSegmentTable.h"

#include "ocr/cjk/common/CharNodes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <new>
#include <span>

namespace {

// Marks a cut that no path reaches.
constexpr int64_t kImpossible = 10'000'000;

// One state of the path search: the boxes up to the cell's column, cut with as many multi-box
// segments as its row number. bestPiece is the index of the lowest lastPiece, so 0 means a single
// box and 2 a segment of three.
struct CostCell {
    std::array<int64_t, kMaxSegmentBoxes> lastPiece; // by the last segment's box count less one
    int64_t best;
    int32_t bestPiece;
};

// Every segment of the range gets its score: classified, or unfit when it runs past the range or is
// too wide.
void scoreRange(CjkSegmentTable& table, int32_t first, int32_t last, const SegmentRangeCosts& costs)
{
    for (int32_t s = first; s <= last; ++s) {
        for (int32_t k = 1; k <= kMaxSegmentBoxes; ++k) {
            const int32_t e = s + k - 1;
            // The union can only widen as boxes are added, so the first length that fails settles
            // the longer ones too. They get the unfit score but keep their state, which lets a
            // later call with another range or width limit still classify them.
            if (e > last || table.unionOf(s, e).width() >= costs.widthLimit) {
                for (int32_t kk = k; kk <= kMaxSegmentBoxes; ++kk) {
                    const auto index = static_cast<size_t>(table.indexOf(s, kk));
                    if (table.states[index] < SegmentState::Classified)
                        table.records[index].score = kUnfitSegmentScore;
                }
                break;
            }
            const int32_t index = table.indexOf(s, k);
            if (table.states[static_cast<size_t>(index)] < SegmentState::Classified) {
                SegmentRecord& segment = table.records[static_cast<size_t>(index)];
                segment.box = table.unionOf(s, e);
                segment.nodeCode = table.records[static_cast<size_t>(s)].nodeCode;
                costs.classify(index);
                table.states[static_cast<size_t>(index)] = SegmentState::Classified;
            }
        }
    }
}

// The listed segments that only got the unfit score are read now.
void classifyListed(CjkSegmentTable& table, const SegmentRangeCosts& costs, std::span<const int32_t> pieces)
{
    for (const int32_t piece : pieces) {
        const auto index = static_cast<size_t>(piece);
        // A box too wide for the limit may still have to be on the path, as each box must be
        // covered. It is classified here so that the caller finds it read.
        if (table.states[index] < SegmentState::Classified) {
            table.records[index].box = table.unionOf(table.firstBoxOf(piece), table.lastBoxOf(piece));
            costs.classify(piece);
            table.states[index] = SegmentState::Classified;
        }
    }
}

} // namespace

bool CjkSegmentTable::allocate(int32_t count)
{
    try {
        records.assign(static_cast<size_t>(count) * kMaxSegmentBoxes, SegmentRecord {});
        // States run parallel to the records, one for each segment index.
        states.assign(records.size(), SegmentState::Empty);
    } catch (const std::bad_alloc&) {
        records.clear();
        states.clear();
        return false;
    }
    boxCount = count;
    return true;
}

PageBox CjkSegmentTable::unionOf(int32_t first, int32_t last) const
{
    PageBox box = records[static_cast<size_t>(first)].box;
    for (int32_t i = first + 1; i <= last; ++i)
        box = UnionBox(box, records[static_cast<size_t>(i)].box);
    return box;
}

// Rows count the multi-box segments used and columns the last box covered, both relative to first.
// New pieces are appended, so what the caller already has in the list stays.
int32_t SegmentRangeByCost(
    CjkSegmentTable& table, int32_t first, int32_t last, const SegmentRangeCosts& costs, std::vector<int32_t>& pieces)
{
    const int32_t span = last - first + 1;
    if (span < 1 || first < 0 || last >= table.boxCount)
        return -1;
    // Each multi-box segment takes at least two boxes, so 7 boxes allow at most 3 of them, which
    // with row 0 makes 4 rows.
    const int32_t rows = span / 2 + 1;
    std::vector<CostCell> cells;
    try {
        cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(span), CostCell {});
        pieces.reserve(pieces.size() + static_cast<size_t>(span));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (CostCell& cell : cells) {
        cell.lastPiece.fill(kImpossible);
        cell.best = kImpossible;
        cell.bestPiece = 0;
    }
    auto at = [&](int32_t row, int32_t column) -> CostCell& {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(span) + static_cast<size_t>(column)];
    };

    scoreRange(table, first, last, costs);
    auto cost = [&](int32_t index) -> int64_t {
        const SegmentRecord& segment = table.records[static_cast<size_t>(index)];
        const bool penalised = costs.penalised && costs.penalised(segment);
        // Scores are per box, so a segment of three boxes scoring 40 with a penalty of 10 costs
        // 150. This keeps long and short segments comparable.
        return static_cast<int64_t>(table.boxesOf(index)) * (segment.score + (penalised ? costs.penaltyPerBox : 0));
    };
    auto single = [&](int32_t column) { return cost(first + column); };
    auto singleScore = [&](int32_t column) {
        return static_cast<int64_t>(table.records[static_cast<size_t>(first + column)].score);
    };

    // Row 0 is the cut into single boxes alone, a running sum on which the later rows build.
    for (int32_t column = 0; column < span; ++column) {
        CostCell& cell = at(0, column);
        cell.lastPiece[0] = (column > 0 ? at(0, column - 1).lastPiece[0] : 0) + single(column);
        cell.best = cell.lastPiece[0];
        cell.bestPiece = 0;
    }
    for (int32_t row = 1; row < rows; ++row) {
        // Row r needs at least 2r boxes, so its first usable column is 2r - 1; the cells before it
        // stay impossible.
        for (int32_t column = 2 * row - 1; column < span; ++column) {
            CostCell& cell = at(row, column);
            // In the row's first column every box belongs to a pair, so no path can end there in a
            // single box.
            cell.lastPiece[0] = column == 2 * row - 1 ? kImpossible : at(row, column - 1).best + single(column);
            for (int32_t m = 1; m < kMaxSegmentBoxes; ++m) {
                // The boxes before the segment must still hold row - 1 pairs: in row 2 at column
                // 4, m may be at most 2, which leaves boxes 0 and 1 for the other pair.
                if (m > column - 2 * row + 2)
                    continue;
                const int32_t start = first + column - m;
                // The segment replaces the single box that stands at its start in the row above.
                // With single scores 100, 100 and 50, no penalties and a first pair scoring 30,
                // column 1 gets 100 - 100 + 60 = 60, and a single box after it makes 110.
                cell.lastPiece[static_cast<size_t>(m)] = at(row - 1, column - m).lastPiece[0] - singleScore(column - m)
                    + cost(table.indexOf(start, m + 1));
            }
            cell.best = cell.lastPiece[0];
            cell.bestPiece = 0;
            // The strict comparison lets the shorter last segment stand on equal costs.
            for (int32_t m = 1; m < kMaxSegmentBoxes; ++m)
                if (cell.lastPiece[static_cast<size_t>(m)] < cell.best) {
                    cell.best = cell.lastPiece[static_cast<size_t>(m)];
                    cell.bestPiece = m;
                }
        }
    }
    int32_t bestRow = 0;
    for (int32_t row = 1; row < rows; ++row)
        if (at(row, span - 1).best < at(bestRow, span - 1).best)
            bestRow = row;
    const int64_t lowest = at(bestRow, span - 1).best;

    const size_t firstPiece = pieces.size();
    // Each step takes the cell's last segment and moves to the cell before it; a multi-box segment
    // also goes up one row. In the example above with three boxes from 0, the list gets index 2
    // (the last box) and then 3 (the first pair).
    for (int32_t row = bestRow, column = span - 1; column >= 0;) {
        const int32_t m = at(row, column).bestPiece;
        pieces.push_back(table.indexOf(first + column - m, m + 1));
        if (m > 0) {
            --row;
            column -= m + 1;
        } else {
            --column;
        }
    }
    classifyListed(table, costs, std::span(pieces).subspan(firstPiece));
    // The lowest cost was taken before the listed segments were classified, so an unfit segment on
    // the path still counts with its unfit score.
    return static_cast<int32_t>(std::min<int64_t>(lowest, std::numeric_limits<int32_t>::max()));
}

bool SecondCutWins(const CjkSegmentTable& table, const std::vector<int32_t>& first, const std::vector<int32_t>& second,
    const std::function<int64_t(bool second, size_t from, size_t to)>& stretchCost)
{
    int32_t votesFirst = 0;
    int32_t votesSecond = 0;
    // Each stretch gives one vote, however large the difference in cost.
    auto vote = [&](size_t i0, size_t i1, size_t j0, size_t j1) {
        const int64_t a = stretchCost(false, i0, i1);
        const int64_t b = stretchCost(true, j0, j1);
        (a < b ? votesFirst : votesSecond) += 1;
    };
    auto startOf = [&](int32_t index) { return table.firstBoxOf(index); };
    size_t i = 0;
    size_t j = 0;
    // Both cuts must be in reading order and begin at the same box. At the top of the loop the two
    // current segments start at the same box, so different indexes mean different lengths.
    while (i < first.size() && j < second.size() && std::abs(votesFirst - votesSecond) <= 1) {
        if (first[i] == second[j]) {
            ++i;
            ++j;
            continue;
        }
        const size_t i0 = i++;
        const size_t j0 = j++;
        // The cut that lies behind moves on until both start at the same box again. With starts 0,
        // 1, 2 against 0, 2, the stretch is two segments against one.
        while (i < first.size() && j < second.size() && startOf(first[i]) != startOf(second[j])) {
            if (startOf(first[i]) < startOf(second[j]))
                ++i;
            else
                ++j;
        }
        if (i < first.size() && j < second.size()) {
            vote(i0, i, j0, j);
        } else {
            // One cut has run out before the starts met, so the rest of both makes up the last
            // stretch.
            vote(i0, first.size(), j0, second.size());
            break;
        }
    }
    // Equal votes, or no differing stretch at all, keep the first cut.
    return votesSecond > votesFirst;
}

bool SetUpLineSegments(CjkSegmentTable& table, std::vector<int32_t>& path, std::vector<int32_t>& chosenPath,
    const PageNode* line, int32_t count)
{
    try {
        if (!table.allocate(count))
            return false;
        path.reserve(static_cast<size_t>(count));
        chosenPath.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    int32_t box = 0;
    // Nodes of other kinds take no record, so box numbers count character nodes only. If the line
    // has fewer than count of them, the remaining records stay zeroed.
    for (const PageNode* node = line->firstChild; node != nullptr && box < count; node = node->next) {
        if (node->kind != PageNodeKind::Char)
            continue;
        SegmentRecord& segment = table.records[static_cast<size_t>(box++)];
        segment.box = node->box;
        segment.nodeCode = node->code;
    }
    return true;
}
