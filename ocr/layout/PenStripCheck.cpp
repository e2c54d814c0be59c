/*
 * Cleans a pen-camera picture in two passes, each of which labels a region's components into a
 * buffer, clears pixels there and writes the buffer back. In the middle strip, a long stroke is
 * bridged over small gaps and turned into a table of runs; its body is marked from a seed run, and
 * narrow runs resting on much longer ones are cleared as cuts. The second pass labels the lower
 * rows afresh, so it sees the first pass's result, and erases whole components by their shape and
 * their place against the widest flat stroke.
 */
#include "ocr/layout/PenStripCheck.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint16_t kArabic = 28;
constexpr uint16_t kHindi = 33;

using RunTable = std::vector<std::vector<StripRun>>;

bool crosses(const StripRun& run, int32_t from, int32_t to)
{
    return run.start <= to && run.end >= from;
}

// The box has to reach both halves: at a width of 601, left may be at most 300 and right must be
// at least 301.
bool spansCentre(const LineCell& cell, int32_t width)
{
    return 2 * cell.box.left <= width - 1 && width < 2 * cell.box.right;
}

bool tallEnough(const LineCell& cell)
{
    return cell.box.bottom - cell.box.top > 13;
}

// One less than the number of columns, because right is inclusive; a test of span > 194 therefore
// asks for 196 columns.
int32_t span(const LineCell& cell)
{
    return cell.box.right - cell.box.left;
}

// The widest centre-spanning, tall-enough cell that passes test; none is -1.
template <typename Test> int32_t widestAcross(const std::vector<LineCell>& cells, int32_t width, Test test)
{
    int32_t best = -1;
    for (size_t i = 0; i < cells.size(); ++i)
        if (spansCentre(cells[i], width) && tallEnough(cells[i]) && test(cells[i])
            && (best < 0 || span(cells[i]) > span(cells[static_cast<size_t>(best)])))
            best = static_cast<int32_t>(i);
    return best;
}

// The mean height of the tall-enough cells whose height passes test; 0 when there is none.
template <typename Test> int32_t meanTallHeight(const std::vector<LineCell>& cells, Test test)
{
    int32_t sum = 0, n = 0;
    for (const LineCell& cell : cells)
        if (tallEnough(cell) && test(cell)) {
            sum += cell.box.height();
            ++n;
        }
    // Each counted cell has at least 15 rows, so 0 cannot be a real mean and callers can read it
    // as none.
    return n > 0 ? sum / n : 0;
}

// The rows of connected runs reached from a run going up (step -1) or down (step 1): their
// extent, and whether one of them is of the stroke body.
struct Extent {
    int32_t firstRow;
    int32_t lastRow;
    int32_t left;
    int32_t right;
    bool reachesBody = false;

    int32_t rows() const { return lastRow - firstRow + 1; }
};

// Walks row by row in one direction, keeping only the runs that touch the previous row's frontier,
// so a branch that turns back is not followed. The extent starts as the run itself, whose own mark
// is not looked at; false means that nothing touches it on that side.
bool followConnectedRuns(const RunTable& rows, const StripRun& from, int32_t step, Extent& extent)
{
    std::vector<const StripRun*> frontier {&from};
    bool any = false;
    extent = {from.line, from.line, from.start, from.end};
    for (int32_t row = from.line + step; row >= 0 && row < static_cast<int32_t>(rows.size()) && !frontier.empty();
         row += step) {
        std::vector<const StripRun*> next;
        for (const StripRun& run : rows[static_cast<size_t>(row)])
            for (const StripRun* f : frontier)
                if (RunsTouch(run, *f)) {
                    next.push_back(&run);
                    extent.reachesBody = extent.reachesBody || run.mark == StripRunMark::Body;
                    extent.firstRow = std::min(extent.firstRow, row);
                    extent.lastRow = std::max(extent.lastRow, row);
                    extent.left = std::min(extent.left, run.start);
                    extent.right = std::max(extent.right, run.end);
                    any = true;
                    break;
                }
        frontier = std::move(next);
    }
    return any;
}

// Searches from the cell's bottom row up to 15 rows below its top for a run of more than 50 pixels
// that meets columns 200 to 400. The lowest one found is replaced only by longer ones further up.
const StripRun* findStrokeSeed(const RunTable& rows, const LineCell& cell)
{
    const StripRun* seed = nullptr;
    bool passedThinRow = false;
    for (int32_t y = cell.box.bottom; y >= std::max(cell.box.top + 15, 0) && y < static_cast<int32_t>(rows.size());
         --y) {
        int32_t pixels = 0;
        for (const StripRun& run : rows[static_cast<size_t>(y)]) {
            pixels += run.length;
            if (run.length <= 50 || !crosses(run, 200, 400))
                continue;
            // Once a row with fewer than 50 pixels lies above the seed, a run must be more than
            // half as long again to replace it: with a seed of 120, a run of 180 is refused and
            // 181 is taken.
            const int32_t needed = seed == nullptr ? 0 : passedThinRow ? (3 * seed->length) / 2 : seed->length;
            if (seed == nullptr || run.length > needed)
                seed = &run;
        }
        if (seed != nullptr && pixels < 50)
            passedThinRow = true;
    }
    return seed;
}

void markStrokeRuns(RunTable& rows, const StripRun& seed)
{
    // One downward sweep is enough, since each row is finished before the next is compared with
    // it. There is no length limit here, so whatever hangs from the body joins it.
    const auto markFrom = [&rows](int32_t fromRow) {
        for (size_t y = static_cast<size_t>(fromRow) + 1; y < rows.size(); ++y)
            for (StripRun& run : rows[y])
                for (const StripRun& above : rows[y - 1])
                    if (above.mark == StripRunMark::Body && RunsTouch(run, above)) {
                        run.mark = StripRunMark::Body;
                        break;
                    }
    };
    const auto seedRow = static_cast<size_t>(seed.line);
    for (StripRun& run : rows[seedRow])
        if (&run == &seed || (run.length > 50 && 2 * run.length >= seed.length))
            run.mark = StripRunMark::Body;
    markFrom(seed.line);
    // Upwards only runs longer than 50 join, and the climb ends at the first row that adds none;
    // this keeps narrow runs standing on the stroke out of the body.
    for (size_t y = seedRow; y-- > 0;) {
        bool any = false;
        for (StripRun& run : rows[y])
            for (const StripRun& below : rows[y + 1])
                if (run.length > 50 && below.mark == StripRunMark::Body && RunsTouch(run, below)) {
                    run.mark = StripRunMark::Body;
                    any = true;
                    break;
                }
        if (!any)
            break;
    }
    // Picks up stretches of the stroke further down that the sweep did not reach, if they are
    // nearly as long as the seed: for a seed of 200, at least 161. The last ten rows are not
    // searched for them.
    for (size_t y = seedRow + 1; y + 10 < rows.size(); ++y)
        for (StripRun& run : rows[y])
            if (run.mark == StripRunMark::None && run.length > 50 && 10 * run.length > 8 * seed.length
                && crosses(run, 200, 400)) {
                run.mark = StripRunMark::Body;
                markFrom(static_cast<int32_t>(y));
            }
}

// Five to eight rows still count as flat when the extent is wide enough: at 6 rows, a width of 29
// is flat and 28 is not. From nine rows on, nothing is flat.
bool isFlat(const Extent& e)
{
    const int32_t width = e.right - e.left + 1;
    return e.rows() < 5 || (e.rows() < 9 && (width > 50 || width > 4 * (e.rows() + 1)));
}

// A run qualifies when no body run touches it from above and what stands on it is more than a flat
// remnant. The extent includes the run's own row, hence the minus one below.
bool isCutSeed(const RunTable& rows, const StripRun& run)
{
    if (run.line <= 9 || !crosses(run, 100, 500))
        return false;
    for (const StripRun& above : rows[static_cast<size_t>(run.line - 1)])
        if (above.mark == StripRunMark::Body && RunsTouch(run, above))
            return false;
    Extent extent {};
    // A run with nothing above it passes here, but settleCutMarks cancels it.
    if (!followConnectedRuns(rows, run, -1, extent))
        return true;
    return extent.rows() - 1 >= 10 || !isFlat(extent);
}

// Cancels candidates that nothing stands on or that lead down into the body, and moves the others
// up to the narrowest single run above them.
void settleCutMarks(RunTable& rows, std::vector<StripRun*>& cuts)
{
    for (StripRun*& cut : cuts) {
        const auto row = static_cast<size_t>(cut->line);
        std::vector<StripRun*> above;
        if (row > 0)
            for (StripRun& run : rows[row - 1])
                if (RunsTouch(run, *cut))
                    above.push_back(&run);
        // Cuts arrive in order from the top, so the marks above are already settled when a lower
        // one is judged. If only shorter cuts lie above, this one is dropped in their favour.
        const bool onlyShorterCuts = std::all_of(above.begin(), above.end(),
            [&](const StripRun* a) { return a->mark == StripRunMark::Cut && a->length < cut->length; });
        Extent down {};
        if (above.empty() || onlyShorterCuts || (followConnectedRuns(rows, *cut, 1, down) && down.reachesBody)) {
            cut->mark = StripRunMark::Cancelled;
            continue;
        }
        // Each step needs a strictly shorter run, so lengths of 12, 9, 7, 7 upwards end with the
        // cut on the first 7. The entry in cuts moves along with the mark.
        while (above.size() == 1 && above.front()->length < cut->length && above.front()->mark == StripRunMark::None) {
            cut->mark = StripRunMark::None;
            cut = above.front();
            cut->mark = StripRunMark::Cut;
            above.clear();
            const auto up = static_cast<size_t>(cut->line);
            if (up > 0)
                for (StripRun& run : rows[up - 1])
                    if (RunsTouch(run, *cut))
                        above.push_back(&run);
        }
    }
}

// The gaps must be bridged before the table is built, or a broken stroke would fall into short
// runs. The bridge pixels are cleared last, after the cuts are written. The table covers the whole
// buffer from row 0, so its index is the buffer row.
void treatStroke(LabelBuffer& buffer, const LineCell& cell, int16_t bridge)
{
    const bool bridged = BridgeSmallGaps(buffer, bridge, cell);
    RunTable rows = BuildRunTable(buffer, cell.label, {0, 0, buffer.width - 1, buffer.height - 1}, false, bridge);
    const StripRun* seed = findStrokeSeed(rows, cell);
    if (seed != nullptr) {
        markStrokeRuns(rows, *seed);
        std::vector<StripRun*> cuts;
        // Stopping at the last row but one keeps the look at row y + 1 inside the table.
        const int32_t last = std::min(seed->line + 20, buffer.height - 2);
        for (int32_t y = std::max(seed->line - 15, 0); y <= last && cuts.size() < 100; ++y)
            for (StripRun& r : rows[static_cast<size_t>(y)]) {
                // The touching run below must be at least 1.8 times as long: a run of 10 needs one
                // of 18 under it.
                const bool thickBelow = std::any_of(rows[static_cast<size_t>(y + 1)].begin(),
                    rows[static_cast<size_t>(y + 1)].end(), [&](const StripRun& s) {
                        return RunsTouch(r, s) && s.length > 9 && 10 * s.length >= 18 * r.length;
                    });
                if (r.mark == StripRunMark::None && thickBelow && isCutSeed(rows, r) && cuts.size() < 100) {
                    r.mark = StripRunMark::Cut;
                    // The pointers in cuts stay valid because no row of the table grows or shrinks
                    // after it is built.
                    cuts.push_back(&r);
                }
            }
        settleCutMarks(rows, cuts);
        for (const std::vector<StripRun>& row : rows)
            for (const StripRun& run : row)
                if (run.mark == StripRunMark::Cut)
                    for (int32_t x = run.start; x <= run.end; ++x)
                        buffer.at(x, run.line) = 0;
    }
    if (bridged)
        RemoveBridges(buffer, bridge, cell);
}

struct Region {
    int32_t left;
    int32_t top; // rows from the top of the picture
    int32_t right;
    int32_t bottom;
};

// LabelLineCells is given rows counted from the bottom: in a picture of 700 rows, row 450 becomes
// 249.
bool labelRegion(const InkPage& page, const Region& r, LabelBuffer& buffer, std::vector<LineCell>& cells)
{
    const int32_t last = page.height() - 1;
    return LabelLineCells(page, r.left, last - r.top, r.right, last - r.bottom, buffer, cells);
}

} // namespace

// Diagonal contact counts: a run ending at 10 touches one that starts at 11, but not one that
// starts at 12.
bool RunsTouch(const StripRun& a, const StripRun& b)
{
    return a.start <= b.end + 1 && b.start <= a.end + 1;
}

// Runs carry buffer coordinates, while the table is indexed from the box's edge; the two agree
// only for a box that starts at 0.
std::vector<std::vector<StripRun>> BuildRunTable(
    const LabelBuffer& buffer, int16_t a, const CellBox& box, bool byColumn, int16_t b)
{
    const int32_t lines = byColumn ? box.width() : box.height();
    const int32_t length = byColumn ? box.height() : box.width();
    RunTable table(static_cast<size_t>(lines));
    for (int32_t i = 0; i < lines; ++i) {
        std::vector<StripRun>& runs = table[static_cast<size_t>(i)];
        // Alternating pixels give the most runs, for example 4 in a length of 7.
        runs.reserve(static_cast<size_t>(length + 1) / 2);
        const auto holds = [&](int32_t j) {
            const int16_t label
                = byColumn ? buffer.at(box.left + i, box.top + j) : buffer.at(box.left + j, box.top + i);
            return label == a || label == b;
        };
        for (int32_t j = 0; j < length;) {
            if (!holds(j)) {
                ++j;
                continue;
            }
            int32_t end = j;
            while (end + 1 < length && holds(end + 1))
                ++end;
            const int32_t offset = byColumn ? box.top : box.left;
            runs.push_back(
                {(byColumn ? box.left : box.top) + i, offset + j, offset + end, end - j + 1, StripRunMark::None});
            j = end + 1;
        }
    }
    return table;
}

// Gaps are measured between pixels of the cell's own label, so bridges laid in the row pass do not
// count as ink in the column pass. Pixels of other cells inside a gap are left as they are. In a
// row, pixels at 10 and 14 are joined, at 10 and 15 not.
bool BridgeSmallGaps(LabelBuffer& buffer, int16_t bridge, const LineCell& cell)
{
    const CellBox& b = cell.box;
    bool any = false;
    const auto fill = [&](int32_t x, int32_t y) {
        if (buffer.at(x, y) == 0) {
            buffer.at(x, y) = bridge;
            any = true;
        }
    };
    for (int32_t y = b.top; y <= b.bottom; ++y) {
        int32_t last = -1;
        for (int32_t x = b.left; x <= b.right; ++x)
            if (buffer.at(x, y) == cell.label) {
                if (last >= 0 && x - last - 1 >= 1 && x - last - 1 <= 3)
                    for (int32_t g = last + 1; g < x; ++g)
                        fill(g, y);
                last = x;
            }
    }
    for (int32_t x = b.left; x <= b.right; ++x) {
        int32_t last = -1;
        for (int32_t y = b.top; y <= b.bottom; ++y)
            if (buffer.at(x, y) == cell.label) {
                if (last >= 0 && y - last - 1 >= 1 && y - last - 1 <= 2)
                    for (int32_t g = last + 1; g < y; ++g)
                        fill(x, g);
                last = y;
            }
    }
    return any;
}

void RemoveBridges(LabelBuffer& buffer, int16_t bridge, const LineCell& cell)
{
    RelabelCell(buffer, cell.box, bridge, 0);
}

bool RemoveLongStrokes(LabelBuffer& buffer, const std::vector<LineCell>& cells)
{
    const int32_t width = buffer.width;
    int32_t stroke = widestAcross(cells, width, [](const LineCell& c) { return span(c) > 194; });
    if (stroke < 0) {
        const int32_t m1 = meanTallHeight(cells, [](const LineCell&) { return true; });
        if (m1 == 0)
            return false;
        // The second mean leaves out heights under half or over twice the first, so that a few odd
        // cells do not shift the size a shorter stroke is measured against.
        const int32_t m2 = meanTallHeight(
            cells, [m1](const LineCell& c) { return 2 * c.box.height() >= m1 && c.box.height() <= 2 * m1; });
        if (m2 == 0)
            return false;
        stroke = widestAcross(cells, width, [m2](const LineCell& c) { return span(c) >= 170 && span(c) >= 4 * m2; });
        if (stroke < 0)
            return false;
    }
    const LineCell& longStroke = cells[static_cast<size_t>(stroke)];
    // Mean height of the other cells that share more than half their rows with the stroke; with
    // none, e is 0 and only the width test below can select a cell.
    const int32_t e = meanTallHeight(cells, [&](const LineCell& c) {
        const int32_t shared
            = std::min(c.box.bottom, longStroke.box.bottom) - std::max(c.box.top, longStroke.box.top) + 1;
        return &c != &longStroke && 2 * shared > c.box.height();
    });
    // This value must differ from the labels in use, since RemoveBridges clears it throughout the
    // cell's box.
    const auto bridge = static_cast<int16_t>(cells.size() + 1);
    for (const LineCell& cell : cells) {
        if (!spansCentre(cell, width) || !tallEnough(cell))
            continue;
        const int32_t s = span(cell);
        // Any centre-spanning cell can be treated, not just the stroke found above. In a strip 601
        // wide, 361 columns are enough alone; with e at 45, a span of 180 passes by the last test.
        if (10 * cell.box.width() >= 6 * width || (e > 0 && s >= 3 * e && s > 194) || (e > 0 && s >= 4 * e && s >= 170))
            treatStroke(buffer, cell, bridge);
    }
    return true;
}

int CleanLowerImage(InkPage& page, PageBox& stroke)
{
    const int32_t height = page.height(), width = page.width();
    LabelBuffer buffer;
    std::vector<LineCell> cells;
    if (!labelRegion(page, {0, height > 550 ? 550 : 0, width - 1, height - 1}, buffer, cells))
        return 1;
    const int32_t w = buffer.width, n = buffer.height;
    const auto flat = [](const LineCell& c) {
        const int32_t cw = c.box.width(), ch = c.box.height();
        return (cw >= 300 && cw > 3 * ch) || (cw >= 170 && cw <= 299 && cw > 5 * ch);
    };
    int32_t widest = -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        const LineCell& c = cells[i];
        if (2 * c.box.left < w && w < 2 * c.box.right && n < 2 * c.box.top && flat(c)
            && (widest < 0 || c.box.width() > cells[static_cast<size_t>(widest)].box.width()))
            widest = static_cast<int32_t>(i);
    }
    int32_t sum = 0, count = 0;
    for (const LineCell& c : cells) {
        const int32_t shorter = std::min(c.box.width(), c.box.height()),
                      longer = std::max(c.box.width(), c.box.height());
        if (shorter >= 15 && longer < 2 * shorter) {
            sum += c.box.height();
            ++count;
        }
    }
    // Mean height of the roughly square components, used as the character size; it stays 0 without
    // any, and then nothing counts as tall.
    const int32_t t = count > 0 ? sum / count : 0;
    int32_t widestTop = 0;
    if (widest >= 0) {
        LineCell& c = cells[static_cast<size_t>(widest)];
        // Lowers the top to the first row where the stroke has a pixel in columns 500 to 800, so
        // an end that rises outside them does not set the limit. If the stroke has none there, the
        // top stays.
        for (int32_t y = c.box.top; y <= c.box.bottom; ++y) {
            bool found = false;
            for (int32_t x = std::max(500, c.box.left); x <= std::min({800, c.box.right, w - 1}) && !found; ++x)
                found = buffer.at(x, y) == c.label;
            if (found) {
                c.box.top = y;
                break;
            }
        }
        widestTop = c.box.top;
        // The region ends at the picture's last row, so counting from its bottom also counts from
        // the picture's. With 250 rows, a top of 150 is reported as 99.
        stroke = {static_cast<int16_t>(c.box.left), static_cast<int16_t>(n - c.box.top - 1),
            static_cast<int16_t>(c.box.right), static_cast<int16_t>(n - c.box.bottom - 1)};
    }
    for (const LineCell& c : cells) {
        const int32_t cw = c.box.width(), ch = c.box.height();
        bool erase = flat(c) || (cw <= 2 && ch <= 2);
        if (!erase) {
            const bool tall = ch > 3 * t && t > 20 && ch * 10 > 8 * n;
            if (widest < 0 || tall)
                erase = tall;
            else
                erase = c.box.top > widestTop
                    && ((c.box.left > w / 4 && 4 * c.box.right < 3 * w) || !(3 * ch >= cw && ch > 9));
        }
        if (erase)
            RelabelCell(buffer, c.box, c.label, 0);
    }
    WriteBackRegion(page, buffer);
    return 1;
}

int EraseLargeComponentsInStrip(BitmapPTR image, OcrModeMask mode, PageBox& stroke)
{
    // Set before any return, so that every early exit reports no stroke.
    stroke.left = -1;
    const auto language = static_cast<uint16_t>(mode & OcrModeBits::LanguageMask);
    if (language == kArabic || language == kHindi)
        return 0;
    InkPage page(image);
    if (!page.valid() || page.width() - 1 < 350)
        return 0;
    const int32_t height = page.height();
    // Rows 450 to 650, cut to the picture: 500 rows give 450 to 499, while 420 rows give the whole
    // height.
    const Region strip {
        350, height <= 450 ? 0 : 450, std::min(page.width() - 1, 950), height <= 650 ? height - 1 : 650};
    bool written = false;
    try {
        LabelBuffer buffer;
        std::vector<LineCell> cells;
        if (labelRegion(page, strip, buffer, cells)) {
            RemoveLongStrokes(buffer, cells);
            // This must come before CleanLowerImage, which reads the page again and can share rows
            // 550 to 650 with the strip.
            WriteBackRegion(page, buffer);
            written = true;
        }
        CleanLowerImage(page, stroke);
    } catch (const std::bad_alloc&) {
        // What was written stays written; the caller learns that the picture changed.
        return written ? 1 : 0;
    }
    return 1;
}
