/*
 * Re-examines the classifier's first candidate when it is a letter easily taken for another, and
 * moves the rival to the front when the pixels favour it. ResolveLetterConfusions chooses one test
 * by the first candidate's class and checks the rival's rank and distance before the shape. The
 * shape tests read either the normalised grid, where they count non-zero pixels, or the cell
 * bitmap, where 0 is black.
 */
#include "ocr/alpha/frame1/LetterConfusions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The first position k >= 1 holding the class, or the count when absent.
int positionOf(const CellCandidateBlock& block, uint16_t cls)
{
    for (int k = 1; k < block.count; ++k) {
        if (block.candidates[k] == cls)
            return k;
    }
    return block.count;
}

bool withinRatio(const CellCandidateBlock& block, int k)
{
    // The rival may be up to 1.3 times as far as the best, in whole numbers: a best of 1000 admits
    // 1300 but not 1301.
    return 10u * block.distances[k] <= 13u * block.distances[0];
}

// Counts the columns that meet two separate runs of non-zero pixels within rows 0 to 32; 11 of the
// 54 examined are enough. A gap shorter than 3 rows does not part two runs: after a run ending at
// row 10, one starting at row 14 counts, one at row 13 does not.
bool ruleCeToE(const NormalisedCharImage& grid)
{
    int columns = 0;
    for (int x = 5; x <= 58; ++x) {
        int run = grid.pixels[0][x] != 0 ? 1 : 0;
        int lastExit = 0;
        for (int j = 0; j < 32 && run < 2; ++j) {
            const bool here = grid.pixels[j][x] != 0;
            const bool below = grid.pixels[j + 1][x] != 0;
            if (here && !below)
                lastExit = j;
            else if (!here && below && (lastExit == 0 || j - lastExit >= 3))
                ++run;
        }
        columns += run >= 2 ? 1 : 0;
    }
    return columns >= 11;
}

// Black pixels of stored row y of a cell, and its extent (last black - first black + 1).
struct Span {
    int count = 0;
    int extent = 0;
};

// Black pixels at x = 2, 3 and 7 give count 3 and extent 6; a row without black gives 0 for both.
Span rowSpan(const ClassifierCellInput& cell, int y)
{
    Span s;
    int first = -1;
    for (int x = 0; x < cell.width; ++x) {
        if (cell.bitmap[y * cell.width + x] == 0) {
            ++s.count;
            first = first < 0 ? x : first;
            s.extent = x - first + 1;
        }
    }
    return s;
}

Span columnSpan(const ClassifierCellInput& cell, int x)
{
    Span s;
    int first = -1;
    for (int y = 0; y < cell.height; ++y) {
        if (cell.bitmap[y * cell.width + x] == 0) {
            ++s.count;
            first = first < 0 ? y : first;
            s.extent = y - first + 1;
        }
    }
    return s;
}

bool ruleAToR(const ClassifierCellInput& cell)
{
    const int h = cell.height;
    const int w = cell.width;
    if (CountRowSpanTurns(cell) < 2)
        return false;
    // Looks for one nearly full row among the last stored ones. A cell 20 wide and 30 high has
    // rows 26 to 29 examined, and 16 black pixels suffice.
    for (int y = 5 * h / 6 + 1; y <= h - 1; ++y) {
        if (rowSpan(cell, y).count >= 4 * w / 5)
            return true;
    }
    return false;
}

// A drop of at least 3 followed by a rise of at least 3 among the extents.
bool dropThenRise(const std::vector<int>& extent)
{
    const size_t n = extent.size();
    for (size_t x = 0; x + 1 < n; ++x) {
        // Only the first drop that leaves an extent of at least 3 is followed up. Extents 12, 8,
        // 8, 12 answer true: down 4, then up 4 from 8.
        if (extent[x + 1] - extent[x] <= -3 && extent[x + 1] >= 3) {
            for (size_t r = x; r + 1 < n; ++r) {
                if (extent[r + 1] - extent[r] >= 3 && extent[r] >= 3)
                    return true;
            }
            return false;
        }
    }
    return false;
}

// Q is told from O by the tail that breaks the ring's outline. A cell too small to halve or to
// split in thirds does not take the rule.
bool ruleQToO(const ClassifierCellInput& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    if (w / 2 == 0 || h / 3 == 0)
        return false;
    std::vector<int> columnExtents(static_cast<size_t>(w));
    std::vector<int> rowExtents(static_cast<size_t>(h));
    int left = 0, right = 0, bottom = 0, top = 0;
    for (int x = 0; x < w; ++x) {
        const Span s = columnSpan(cell, x);
        columnExtents[static_cast<size_t>(x)] = s.extent;
        left += x < w / 2 ? s.count : 0;
        // The middle column of an odd width belongs to neither half, so both halves cover equally
        // many columns; the rows below are treated alike.
        right += x >= w - w / 2 ? s.count : 0;
    }
    for (int y = 0; y < h; ++y) {
        const Span s = rowSpan(cell, y);
        rowExtents[static_cast<size_t>(y)] = s.extent;
        bottom += y < h / 2 ? s.count : 0;
        top += y >= h - h / 2 ? s.count : 0;
    }
    // The halves must weigh nearly the same. With w = 10 and left = 50 the sides may differ by 10,
    // one average column. The guard above keeps both divisors from being 0.
    if (std::abs(right - left) > left / (w / 2) || std::abs(bottom - top) > top / (h / 3))
        return false;
    return !dropThenRise(columnExtents) && !dropThenRise(rowExtents);
}

bool ruleFToE(const ClassifierCellInput& cell)
{
    // Averages, over the first two thirds of the columns, the white pixels met from stored row 0
    // before the first black one; an all-white column adds the full height. For a cell 18 wide and
    // 24 high, 12 columns must average below 4.
    const int n = 2 * cell.width / 3;
    if (n == 0)
        return false;
    int gaps = 0;
    for (int x = 0; x < n; ++x) {
        int gap = 0;
        while (gap < cell.height && cell.bitmap[gap * cell.width + x] != 0)
            ++gap;
        gaps += gap;
    }
    return gaps / n < cell.height / 6;
}

} // namespace

int CountRowSpanTurns(const ClassifierCellInput& cell)
{
    const int h = cell.height;
    if (h < 3)
        return 0;
    int changes = 0;
    int direction = 0; // 1 rising, -1 falling
    for (int y = 0; y <= h - 3; ++y) {
        const int a = rowSpan(cell, y).extent;
        const int b = rowSpan(cell, y + 1).extent;
        // Equal extents carry the direction on, and a flat start counts as rising. Extents 4, 6,
        // 6, 3, 5 go up, level, down, up: two turns.
        int now = b > a ? 1 : b < a ? -1 : (direction != 0 ? direction : 1);
        if (direction != 0 && now != direction)
            ++changes;
        direction = now;
    }
    return changes;
}

void ResolveLetterConfusions(const ClassTables& tables, const NormalisedCharImage& grid,
    const ClassifierCellInput& cell, CellCandidateBlock& block)
{
    if (block.count < 2)
        return;
    const uint16_t first = block.candidates[0];
    auto alternative = [&](char32_t c) {
        const int k = positionOf(block, tables.classOf(c));
        // Gives -1 for a rival that is absent or too far, so the callers' test for k > 0 covers
        // both.
        return k < block.count && withinRatio(block, k) ? k : -1;
    };
    if (first == tables.classOf(U'c') || first == tables.classOf(U'C')) {
        const int k = alternative(U'e');
        if (k > 0 && ruleCeToE(grid))
            PromoteCandidate(block, k);
    } else if (first == tables.classOf(U'G')) {
        const int k = std::min(positionOf(block, tables.classOf(U'C')), positionOf(block, tables.classOf(U'c')));
        const int cAt = positionOf(block, tables.classOf(U'C'));
        // Either form of C must stand right behind G and within the ratio, yet the capital is the
        // one promoted, so it must be in the list as well, at whatever rank.
        if (k != 1 || !withinRatio(block, 1) || cAt >= block.count)
            return;
        int lower = 0, upper = 0;
        for (int y = 0; y < kGridSize; ++y) {
            for (int x = 32; x < kGridSize; ++x)
                (y >= 32 ? lower : upper) += grid.pixels[y][x];
        }
        // The lower sum must exceed the upper, but by less than 10/51 of it: with upper = 5100, by
        // 1 to 999.
        if (lower - upper > 0 && 51 * (lower - upper) < 10 * upper) {
            PromoteCandidate(block, cAt);
            // Puts the front distance one below the second, 899 against 900, so the promoted
            // letter is strictly the nearer of the two.
            block.distances[0] = static_cast<uint16_t>(block.distances[1] - 1);
        }
    } else if (first == tables.classOf(U'A')) {
        const int k = alternative(U'R');
        if (k > 0 && ruleAToR(cell))
            PromoteCandidate(block, k);
    } else if (first == tables.classOf(U'Q')) {
        const int k = alternative(U'O');
        if (k > 0 && ruleQToO(cell))
            PromoteCandidate(block, k);
    } else if (first == tables.classOf(U'F')) {
        const int k = alternative(U'E');
        // This rule is stricter on rank and distance: E must be second or third and no farther
        // than 2100, besides being within the ratio.
        if ((k == 1 || k == 2) && block.distances[k] <= 2100 && ruleFToE(cell))
            PromoteCandidate(block, k);
    }
}
