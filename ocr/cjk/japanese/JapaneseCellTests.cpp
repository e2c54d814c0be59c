/*
 * Tests the outline of a cell's ink against simple geometric rules; AdmitJapaneseCandidate uses
 * two of the tests to let a code in or refuse it. Small helpers count ink, find runs and measure
 * blank margins, and the tests combine them, mostly over fractions of the cell's width and height.
 * Row 0 is the top row. No test changes the cell or keeps state between calls.
 */
#include "ocr/cjk/japanese/JapaneseCellTests.h"

#include "ocr/cjk/common/CellShapes.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace {

// Stands for "no run found" in IsCornerBracketShape. Taken from a smaller length it gives a
// negative number, so a comparison with nothing to compare against passes.
constexpr int kNone = 9999;

bool ink(const CjkCellImage& cell, int x, int y)
{
    return x >= 0 && y >= 0 && x < cell.width && y < cell.height
        && cell.pixels[static_cast<size_t>(y) * static_cast<size_t>(cell.width) + static_cast<size_t>(x)] != 0;
}

// The ink runs of a row: start and first blank column after it (the width when it reaches the edge).
struct Run {
    int start;
    int end;
};

// The row 0 1 1 0 1 gives {1, 3} and {4, 5}. The blank that ends a run is skipped by the outer
// step.
std::vector<Run> rowRuns(const CjkCellImage& cell, int y)
{
    std::vector<Run> runs;
    for (int x = 0; x < cell.width; ++x) {
        if (!ink(cell, x, y))
            continue;
        const int start = x;
        while (x < cell.width && ink(cell, x, y))
            ++x;
        runs.push_back(Run {start, x});
    }
    return runs;
}

int columnInk(const CjkCellImage& cell, int x)
{
    int count = 0;
    for (int y = 0; y < cell.height; ++y)
        count += ink(cell, x, y) ? 1 : 0;
    return count;
}

bool blankRow(const CjkCellImage& cell, int y)
{
    for (int x = 0; x < cell.width; ++x)
        if (ink(cell, x, y))
            return false;
    return true;
}

int inkIn(const CjkCellImage& cell, int x0, int x1, int y0, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += ink(cell, x, y) ? 1 : 0;
    return count;
}

// White pixels below the lowest ink of a column; the height for a blank column.
int blankBelow(const CjkCellImage& cell, int x)
{
    for (int y = cell.height - 1; y >= 0; --y)
        if (ink(cell, x, y))
            return cell.height - 1 - y;
    return cell.height;
}

int blankAbove(const CjkCellImage& cell, int x)
{
    for (int y = 0; y < cell.height; ++y)
        if (ink(cell, x, y))
            return y;
    return cell.height;
}

int blankLeft(const CjkCellImage& cell, int y)
{
    for (int x = 0; x < cell.width; ++x)
        if (ink(cell, x, y))
            return x;
    return cell.width;
}

// The first run met walking n steps from a side: at(step) says whether the step is ink. Start and
// first blank step after it (n when it reaches the end); 0, 0 when there is none.
template <typename At> Run firstRun(int n, At at)
{
    for (int i = 0; i < n; ++i) {
        if (!at(i))
            continue;
        int end = i;
        while (end < n && at(end))
            ++end;
        return Run {i, end};
    }
    return Run {0, 0};
}

// Values that never fall and rise by at least a third of their count.
bool risingMargins(const std::vector<int>& values)
{
    for (size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1])
            return false;
    // The list must not be empty. Twelve values have to rise by at least 4.
    return 3 * (values.back() - values.front()) >= static_cast<int>(values.size());
}

} // namespace

bool IsHollowMiddleRow(const CjkCellImage& cell)
{
    if (cell.width < 1 || cell.height < 1)
        return true;
    const std::vector<Run> runs = rowRuns(cell, cell.height / 2);
    // Solid means one run that reaches the middle: at width 20, a run from 5 to 15 does and one
    // from 12 to 20 does not. A blank row counts as hollow.
    return !(runs.size() == 1 && 2 * runs[0].start <= cell.width && 2 * runs[0].end >= cell.width);
}

bool IsDiagonalStroke(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    if (h < 2 || w < 1)
        return false;
    const int halfW = w / 2;
    const int halfH = h / 2;
    const int upperLeft = inkIn(cell, 0, halfW, 0, halfH);
    const int upperRight = inkIn(cell, w - halfW, w, 0, halfH);
    const int lowerLeft = inkIn(cell, 0, halfW, h - halfH, h);
    const int lowerRight = inkIn(cell, w - halfW, w, h - halfH, h);
    // About 40 percent of a quarter's area: a 20 x 20 cell gives 40. Tiny cells use 2.
    int least = 4 * ((halfW * h) / 2) / 10;
    if (least < 3)
        least = 2;
    // Ink must gather in the upper left and lower right quarters and thin out at the lower left,
    // as in a stroke falling to the right.
    return upperLeft - lowerLeft >= least && lowerRight - lowerLeft >= least && lowerRight - upperRight >= 2
        && upperLeft >= upperRight;
}

bool HasStrokesAcross(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    if (w < 1 || h < 1)
        return false;
    // Unlike in IsHollowMiddleRow, a blank middle row proves nothing here; one of the rows at one
    // and two thirds must then show two runs.
    const std::vector<Run> middle = rowRuns(cell, h / 2);
    if (middle.size() > 1 || (middle.size() == 1 && (2 * middle[0].start > w || 2 * middle[0].end < w)))
        return true;
    return rowRuns(cell, h / 3).size() >= 2 || rowRuns(cell, 2 * h / 3).size() >= 2;
}

bool HasGapInCentralRows(const CjkCellImage& cell)
{
    const int h = cell.height;
    if (h <= 1)
        return false;
    // Half the height from the first quarter on: height 11 checks rows 2 to 6, while
    // HasGapInMiddleRows checks 2 to 7.
    for (int y = h / 4; y < h / 4 + h / 2; ++y)
        if (blankRow(cell, y))
            return true;
    return false;
}

bool HasGapInMiddleRows(const CjkCellImage& cell)
{
    const int h = cell.height;
    for (int y = h / 4; y < 3 * h / 4; ++y)
        if (blankRow(cell, y))
            return true;
    return false;
}

int MiddleColumnBarCount(const CjkCellImage& cell)
{
    const int h = cell.height;
    if (h <= 0 || cell.width <= 0)
        return 3;
    const int x = cell.width / 2;
    int count = 0;
    for (int y = 0; y < h; ++y) {
        if (!ink(cell, x, y) || (y > 0 && ink(cell, x, y - 1)))
            continue;
        // A first bar that starts below the top quarter counts as two. At height 20, bars from
        // rows 2 and 12 make 2 and the answer 0; bars from rows 8 and 14 make 3 and the answer 3.
        count += count == 0 && 4 * y > h ? 2 : 1;
    }
    return count == 2 ? 0 : 3;
}

bool IsArcShape(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    if (10 * w < 15 * h)
        return false;
    try {
        std::vector<CellComponent> components = LabelCellComponents(cell);
        RemoveSmallCellComponents(components, 5);
        if (components.size() > 1)
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A cell exactly one and a half times as wide as high skips the row check.
    if (15 * h < 10 * w && h > 1) {
        int previous = w;
        for (int y = 0; y < h / 2; ++y) {
            int j = w / 2 - 2;
            for (int x = w - 2; x >= w / 2 - 1; --x) {
                if (ink(cell, x, y) && ink(cell, x + 1, y)) {
                    j = x;
                    break;
                }
            }
            // Blank columns right of the inked pair: at width 30, a pair at 20 and 21 gives 8.
            // Going down the upper half this may not grow, so the right edge can only stay or move
            // outward.
            const int r = w - j - 2;
            if (r > previous)
                return false;
            previous = r;
        }
    }
    return true;
}

bool HasThreeBarsOnLeft(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    // Two tall strokes are looked for in the left 40 percent: the first ends just before e, the
    // next begins at f.
    const int columns = 4 * w / 10;
    const auto tall = [&](int x) { return columnInk(cell, x) > h / 2; };
    int x = 0;
    while (x < columns && !tall(x))
        ++x;
    if (x == columns)
        return false;
    while (x < columns && tall(x))
        ++x;
    const int e = x;
    int f = -1;
    for (int c = e; c < columns; ++c) {
        if (tall(c)) {
            f = c;
            break;
        }
    }
    if (f < 0)
        return false;
    int barred = 0;
    for (int c = e; c < f; ++c) {
        int longRuns = 0;
        for (int y = 0; y < h; ++y) {
            if (!ink(cell, c, y) || (y > 0 && ink(cell, c, y - 1)))
                continue;
            int end = y;
            while (end < h && ink(cell, c, end))
                ++end;
            longRuns += end - y >= 2 ? 1 : 0;
        }
        barred += longRuns > 2 ? 1 : 0;
    }
    // With e at 4 and f at 12, at least 3 of the 8 columns between must cross three bars. The
    // minimum of 2 also refuses strokes with a single column between them.
    return barred >= std::max(2, (f - e - 1) / 2);
}

bool IsRisingRightStroke(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    int t = -1;
    for (int x = w - 1; x >= 0; --x) {
        if (columnInk(cell, x) > h / 2) {
            t = x;
            break;
        }
    }
    if (t < 1)
        return false;
    // A fifth of the way back from the right edge to t: w 40 and t 20 give u 36.
    const int u = w - (w - t) / 5;
    // A tall column within four of the right edge puts u past the last column.
    if (u >= w || columnInk(cell, u) == 0)
        return false;
    // The foot may climb one row for every four columns from t to u; over 16 columns that is 4
    // rows. A foot that sinks passes.
    return u - t >= 4 * (blankBelow(cell, u) - blankBelow(cell, t));
}

bool IsAngleBracketShape(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    const int cap = 2 * h / 3;
    if (h / 5 >= 4 * h / 5 || w / 5 >= 4 * w / 5)
        return false;
    std::vector<int> top;
    std::vector<int> bottom;
    for (int x = w / 5; x < 4 * w / 5; ++x) {
        top.push_back(std::min(blankAbove(cell, x), cap));
        bottom.push_back(std::min(blankBelow(cell, x), cap));
    }
    if (!risingMargins(top) || !risingMargins(bottom))
        return false;
    bool fell = false;
    int largest = 0;
    int previous = -1;
    // The left margin may grow towards the tip, must then shrink, and may not grow again
    // afterwards.
    for (int y = h / 5; y < 4 * h / 5; ++y) {
        const int margin = std::min(blankLeft(cell, y), cap);
        if (previous >= 0 && margin < previous)
            fell = true;
        else if (fell && margin > previous)
            return false;
        largest = std::max(largest, margin);
        previous = margin;
    }
    // The tip must lie at least halfway across. Since margins are capped at two thirds of the
    // height, a cell wider than four thirds of its height fails.
    return fell && w <= 2 * largest;
}

bool IsBracketHookShape(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    if (w < 1 || h < 1)
        return false;
    if (h >= 4) {
        int most = 0;
        int least = INT_MAX;
        for (int y = 0; y < h / 4; ++y) {
            const int count = inkIn(cell, 0, w, y, y + 1);
            if (count == 0)
                continue;
            most = std::max(most, count);
            least = std::min(least, count);
        }
        if (least != INT_MAX && most - least > 5)
            return false;
    }
    // Only the bottom third is searched for the hook. The runs are held as steps from the bottom
    // or the right, so a start of 0 touches that edge, or means no ink when the end is 0 too.
    const int t = h / 3;
    // Each column's first run from the bottom over t rows.
    std::vector<Run> columnRuns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        columnRuns[static_cast<size_t>(x)] = firstRun(t, [&](int p) { return ink(cell, x, h - 1 - p); });
    const auto vertical
        = [&](int x) { return columnRuns[static_cast<size_t>(x)].end - columnRuns[static_cast<size_t>(x)].start; };
    // Each bottom row's first run from the right.
    std::vector<Run> rowRunsFromRight(static_cast<size_t>(std::max(t, 0)));
    int m = 0;
    int r = 0;
    for (int y = 0; y < t; ++y) {
        const Run run = firstRun(w, [&](int q) { return ink(cell, w - 1 - q, h - 1 - y); });
        rowRunsFromRight[static_cast<size_t>(y)] = run;
        if (run.end - run.start > 0 && run.end - run.start >= m) {
            m = run.end - run.start;
            r = y;
        }
    }
    // No ink at the foot is no hook; a foot no wider than half the cell is one.
    if (m == 0)
        return false;
    if (2 * m <= w)
        return true;
    const auto length = [&](int y) {
        return rowRunsFromRight[static_cast<size_t>(y)].end - rowRunsFromRight[static_cast<size_t>(y)].start;
    };
    // Climbs from the widest row to the narrowest one above it, stopping where the rows widen
    // again or at the third repeat of one length. Blank rows are passed over.
    int s = r;
    int current = m;
    int equal = 0;
    for (int y = r + 1; y < t; ++y) {
        const int l = length(y);
        if (l > current)
            break;
        if (l == current) {
            if (++equal == 3)
                break;
            continue;
        }
        if (l > 0) {
            current = l;
            s = y;
            equal = 0;
        }
    }
    // Turns steps from the right back into the leftmost column of the run: width 30 and end 12
    // give column 18.
    const int x0 = w - rowRunsFromRight[static_cast<size_t>(s)].end;
    if (rowRunsFromRight[static_cast<size_t>(s)].start - rowRunsFromRight[static_cast<size_t>(r)].start >= 3 || x0 <= 4)
        return false;
    int least = INT_MAX;
    int x = x0 - 1;
    // Walks left while the columns get no thicker. x0 is above 4 here, so least is set at least
    // once.
    while (x >= 0 && vertical(x) <= least) {
        least = vertical(x);
        --x;
    }
    int greatest = 0;
    for (int c = 0; c <= x; ++c)
        greatest = std::max(greatest, vertical(c));
    if (greatest - least >= 3)
        return false;
    const auto start = [&](int c) { return columnRuns[static_cast<size_t>(c)].start; };
    // Follows the underside from x0, down to the left and up to the right, in steps of at most 3
    // rows. The whole path may also span no more than 3.
    int low = start(x0);
    for (int c = x0; c > 0; --c) {
        const int next = start(c - 1);
        if (next == 0) {
            low = 0;
            break;
        }
        if (next > start(c) || start(c) - next > 3)
            break;
        low = next;
    }
    int high = start(x0);
    for (int c = x0; c + 1 < w; ++c) {
        const int next = start(c + 1);
        if (next < start(c) || next - start(c) > 3)
            break;
        high = next;
    }
    return high - low < 4;
}

// Answers 1 for the shape, -1 when the stem is too thin beside the widest run, and -2 when the
// foot is uneven. Only the first run of each row from the left is used.
int IsCornerBracketShape(const CjkCellImage& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    std::vector<Run> runs(static_cast<size_t>(std::max(h, 0)));
    for (int y = 0; y < h; ++y)
        runs[static_cast<size_t>(y)] = firstRun(w, [&](int x) { return ink(cell, x, y); });
    const auto length = [&](int y) { return runs[static_cast<size_t>(y)].end - runs[static_cast<size_t>(y)].start; };
    // Runs of two rows share at least two columns.
    const auto overlaps = [&](int y, int above) {
        const Run& a = runs[static_cast<size_t>(y)];
        const Run& b = runs[static_cast<size_t>(above)];
        // Runs 2 to 5 and 4 to 9, ends excluded, share only column 4 and fail.
        return std::min(a.end - 1, b.end - 1) - std::max(a.start, b.start) > 0;
    };
    int m = 0;
    int r = -1;
    // At height 30 this goes from row 20 up to row 8. On a tie the lower row stays.
    for (int y = 2 * h / 3; y >= h / 4 + 1 && y < h; --y) {
        if (length(y) > m) {
            m = length(y);
            r = y;
        }
    }
    int stem = kNone;
    const int limit = std::min(r + m / 2, 2 * h / 3);
    for (int y = std::max(r + 1, 1); y < limit && y < h; ++y)
        if (length(y) > 0 && length(y) < stem && overlaps(y, y - 1))
            stem = length(y);
    // Without a linked row below the widest one, stem is still kNone and this test passes.
    if (m - stem >= 3)
        return -1;
    int greatest = 0;
    int smallest = kNone;
    for (int y = h - 1; y >= h - h / 5 && y >= 1; --y) {
        greatest = std::max(greatest, length(y));
        if (length(y) > 0 && length(y) < smallest && overlaps(y, y - 1))
            smallest = length(y);
    }
    return greatest - smallest <= 2 ? 1 : -2;
}

// The same limit as for the full stop in AdmitJapaneseCandidate: both sides at most 24.
bool IsSmallCell(const CjkCellImage& cell)
{
    return cell.width < 25 && cell.height < 25;
}

// Answers only 2 or 3; a column with fewer than two runs also gives 2.
int CountMiddleColumnRuns(const CjkCellImage& cell)
{
    return CountInkRuns(cell, false, cell.width / 2) > 2 ? 3 : 2;
}
