/*
 * Erases long flat strokes low in the text lines of a 1-bit page and frees the characters joined
 * to them. ResegmentLines gets the tree of lines, measures each line's ink height g and hands tall
 * enough lines to resegmentLine, which labels the ink and marks cells by their size against g. A
 * cell that is itself a stroke goes whole; a wide cell is cut along its bottom band by
 * SplitCellAtBand. One LineWork per line carries the labels, the cells and a bottom profile by
 * column from step to step, and RedrawLine writes the result to the page last.
 */
#include "ocr/layout/LineResegmentation.h"

#include "ocr/core/LineFinder.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/ZeroAlloc.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

int16_t i16(int32_t value)
{
    return static_cast<int16_t>(value);
}

// A cell starts unmarked (0).
namespace CellMark {
inline constexpr uint8_t Rule = 1; // a flat stroke under the characters: erased
inline constexpr uint8_t LowPiece = 2; // a low flat piece
inline constexpr uint8_t Wide = 3; // a wide cell
inline constexpr uint8_t Split = 4; // a wide cell to split at its bottom band
} // namespace CellMark

// Limits for one language. The two widths scale with the line's measure g: with wideCell 25 and g
// = 20, a cell counts as wide from 50 columns on. measureLimit is in pixels, and a line must
// exceed it to be treated.
struct Thresholds {
    int32_t wideCell; // tenths of g
    int32_t rule;
    int32_t measureLimit;
};

Thresholds thresholdsFor(uint16_t language)
{
    if (language <= 3)
        return {25, 25, 15};
    if (language == 4)
        return {30, 30, 15};
    if (language == 32)
        return {20, 15, 10};
    return {20, 15, 15};
}

constexpr uint16_t kArabic = 28;
constexpr uint16_t kHindi = 33;
constexpr int kLineBoxRoom = 512;

// While cell k is being cut, its pixels are split among k (above the band), -k (the band), -k - 1
// (below it) and -k - 2 (band pixels to keep). The codes of neighbouring cells collide: -6 is the
// part below the band of cell 5 and also the band of cell 6. They must therefore be cleared from
// one cell before the next is marked.
int16_t bandLabel(int16_t k)
{
    return i16(-k);
}

int16_t belowLabel(int16_t k)
{
    return i16(-k - 1);
}

int16_t keptBandLabel(int16_t k)
{
    return i16(-k - 2);
}

// The cell's box on the page (rows from the bottom).
PageBox pageBoxOf(const LabelBuffer& buffer, const CellBox& box)
{
    return {i16(buffer.left + box.left), i16(buffer.pageRow(box.top)), i16(buffer.left + box.right),
        i16(buffer.pageRow(box.bottom))};
}

} // namespace

int32_t MeasureLineInkHeight(const InkPage& page, const PageNode* line)
{
    const int32_t width = line->box.width(), height = line->box.height();
    const int32_t n = std::max(4, width / std::max(height, 1));
    std::unique_ptr<int32_t[]> heights(new (std::nothrow) int32_t[static_cast<size_t>(n)]);
    if (heights == nullptr)
        return -1;
    const int32_t left = line->box.left;
    const int32_t bottom = std::max<int32_t>(line->box.bottom, 0);
    const int32_t top = std::min<int32_t>(line->box.top, page.height() - 1);
    for (int32_t i = 0; i < n; ++i) {
        // The end of one slice is the start of the next less one, so rounding neither skips nor
        // repeats a column. A line narrower than n leaves some slices without columns, and these
        // count as blank.
        const int32_t from = std::max(left + width * i / n, 0);
        const int32_t to = std::min(left + width * (i + 1) / n - 1, page.width() - 1);
        int32_t highest = -1, lowest = 0;
        for (int32_t row = top; row >= bottom && highest < 0; --row)
            for (int32_t x = from; x <= to && highest < 0; ++x)
                if (page.isInk(x, row))
                    highest = row;
        for (int32_t row = bottom; row <= top && highest >= 0; ++row) {
            bool ink = false;
            for (int32_t x = from; x <= to && !ink; ++x)
                ink = page.isInk(x, row);
            if (ink) {
                lowest = row;
                break;
            }
        }
        // Blank slices sort to the front as -1, so with 10 slices, four blank ones make the whole
        // measure -1.
        heights[static_cast<size_t>(i)] = highest >= 0 ? highest - lowest + 1 : -1;
    }
    std::sort(heights.get(), heights.get() + n);
    return heights[static_cast<size_t>(n * 3 / 10)];
}

// Looks for more than 1.5 g adjacent columns whose lowest pixel of the cell lies fewer than c rows
// above the region's bottom row. With g = 20 that takes 31 columns; one higher column in between
// starts the count again.
bool HasLowRun(const LineWork& work, const LineCell& cell, int32_t g, int32_t c)
{
    const int16_t k = cell.label;
    int32_t run = 0;
    for (int32_t x = cell.box.left; x <= cell.box.right; ++x) {
        int32_t lowest = -1;
        for (int32_t y = cell.box.bottom; y >= cell.box.top && lowest < 0; --y)
            if (work.buffer.at(x, y) == k)
                lowest = y;
        const bool low = lowest >= 0 && work.buffer.height - 1 - lowest < c;
        run = low ? run + 1 : 0;
        if (3 * g < 2 * run)
            return true;
    }
    return false;
}

// Gives, for each column of the cell, a smoothed row for the bottom of its ink, and in stroke a
// typical thickness of that bottom ink. Only the lowest vertical run of a column is looked at, so
// characters standing clear above a stroke don't count. The pixels must still hold the cell's own
// label.
std::vector<int16_t> BottomRunProfile(const LineWork& work, const LineCell& cell, int32_t window, int32_t* stroke)
{
    const int16_t k = cell.label;
    const int32_t count = cell.box.width();
    std::vector<int32_t> lowest(static_cast<size_t>(count)), runs(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = cell.box.left + i;
        int32_t low = cell.box.top, run = 0;
        for (int32_t y = cell.box.bottom; y >= cell.box.top; --y)
            if (work.buffer.at(x, y) == k) {
                low = y;
                while (y >= cell.box.top && work.buffer.at(x, y) == k) {
                    ++run;
                    --y;
                }
                break;
            }
        lowest[static_cast<size_t>(i)] = low;
        runs[static_cast<size_t>(i)] = run;
    }
    std::vector<int32_t> sorted = runs;
    // The thickness is taken eight tenths of the way up the sorted runs: with 10 columns it is the
    // ninth smallest. One or two columns where a character stands on the stroke and lengthens the
    // run thus don't decide it.
    std::sort(sorted.begin(), sorted.end());
    *stroke = sorted[static_cast<size_t>(count * 8 / 10)];
    std::vector<int16_t> profile(static_cast<size_t>(count));
    std::vector<int32_t> span;
    for (int32_t i = 0; i < count; ++i) {
        // The median over up to window columns on either side flattens short dips, such as a tail
        // that hangs through the stroke. The span is clipped at the cell's ends, so it is shorter
        // there but never empty.
        span.assign(lowest.begin() + std::max(0, i - window), lowest.begin() + std::min(count - 1, i + window) + 1);
        std::sort(span.begin(), span.end());
        profile[static_cast<size_t>(i)] = i16(span[(span.size() - 1) / 2]);
    }
    return profile;
}

// The profile is indexed by buffer column and shared by the whole line. Cells over the same
// columns overwrite each other, and RetryLeftoverCell later reads what is left here.
void StoreBottomProfile(LineWork& work, const LineCell& cell, int32_t window, int32_t* stroke)
{
    const std::vector<int16_t> profile = BottomRunProfile(work, cell, window, stroke);
    std::copy(profile.begin(), profile.end(), work.profile.begin() + cell.box.left);
}

// Relabels the pixels of cell k around the profile row p and returns the number of columns that
// got band pixels. Rows p - stroke - 1 to p + 1 become band and lower rows become the part below:
// with p = 30 and stroke = 4 the band is rows 25 to 31. Columns with a negative profile are left
// alone. The caller has to clear the band and below labels again.
int32_t MarkBottomBand(LineWork& work, const LineCell& cell, int32_t stroke)
{
    const int16_t k = cell.label;
    int32_t columns = 0;
    for (int32_t x = cell.box.left; x <= cell.box.right; ++x) {
        const int32_t p = work.profile[static_cast<size_t>(x)];
        if (p < 0)
            continue;
        const int32_t bandTop = std::max(p - stroke - 1, cell.box.top);
        bool any = false;
        for (int32_t y = cell.box.top; y <= cell.box.bottom; ++y) {
            int16_t& label = work.buffer.at(x, y);
            if (label != k)
                continue;
            if (y > p + 1) {
                label = belowLabel(k);
            } else if (y >= bandTop) {
                label = bandLabel(k);
                any = true;
            }
        }
        // A single pixel left on top of the band with background over it is taken into the band,
        // as it would otherwise stay behind as a speck once the band is erased.
        const int32_t above = bandTop - 1;
        if (any && above >= cell.box.top && work.buffer.at(x, above) == k
            && (above == 0 || work.buffer.at(x, above - 1) == 0))
            work.buffer.at(x, above) = bandLabel(k);
        columns += any ? 1 : 0;
    }
    return columns;
}

namespace {

// The rows of the band in each column of the cell: the lowest and highest band pixel, -1 where
// the column has none.
struct BandRows {
    std::vector<int32_t> lowest;
    std::vector<int32_t> highest;
};

BandRows bandRows(const LineWork& work, const LineCell& cell)
{
    const int16_t band = bandLabel(cell.label);
    BandRows rows {std::vector<int32_t>(static_cast<size_t>(cell.box.width()), -1),
        std::vector<int32_t>(static_cast<size_t>(cell.box.width()), -1)};
    // Rows are visited from the top down, so the first hit is the highest band pixel and the last
    // one to be written is the lowest.
    for (int32_t i = 0; i < cell.box.width(); ++i)
        for (int32_t y = cell.box.top; y <= cell.box.bottom; ++y)
            if (work.buffer.at(cell.box.left + i, y) == band) {
                if (rows.highest[static_cast<size_t>(i)] < 0)
                    rows.highest[static_cast<size_t>(i)] = y;
                rows.lowest[static_cast<size_t>(i)] = y;
            }
    return rows;
}

// A rise and a fall (or a fall and a rise) of at least f rows along the band's lowest rows.
bool bandBends(const std::vector<int32_t>& lowest, int32_t f)
{
    std::vector<int32_t> rows;
    for (int32_t row : lowest)
        if (row >= 0)
            rows.push_back(row);
    const size_t n = rows.size();
    if (n < 3)
        return false;
    // Running extremes from both ends let each column be tested as a turning point in one pass.
    // With f = 3 the rows 10, 14, 10 bend, since 14 is 4 away from both sides; the steady slope
    // 10, 14, 18 doesn't.
    std::vector<int32_t> maxBefore(n), minBefore(n), maxAfter(n), minAfter(n);
    for (size_t i = 0; i < n; ++i) {
        maxBefore[i] = i == 0 ? rows[0] : std::max(maxBefore[i - 1], rows[i]);
        minBefore[i] = i == 0 ? rows[0] : std::min(minBefore[i - 1], rows[i]);
    }
    for (size_t i = n; i-- > 0;) {
        maxAfter[i] = i + 1 == n ? rows[i] : std::max(maxAfter[i + 1], rows[i]);
        minAfter[i] = i + 1 == n ? rows[i] : std::min(minAfter[i + 1], rows[i]);
    }
    for (size_t i = 1; i + 1 < n; ++i)
        if ((maxBefore[i] - rows[i] >= f && maxAfter[i] - rows[i] >= f)
            || (rows[i] - minBefore[i] >= f && rows[i] - minAfter[i] >= f))
            return true;
    return false;
}

// The nearest cell on one side of X within g / 2 columns whose height exceeds g / 2; for the CJK
// languages a cell that shares more than half its own width with X is passed.
const LineCell* nearestNeighbour(const LineWork& work, size_t index, int32_t g, bool before, int32_t* gap)
{
    const LineCell& x = work.cells[index];
    // The walk relies on the cells being sorted by left edge and takes the first one that
    // qualifies. An overlapping cell gives a negative distance, which passes the gap test. gap is
    // written only when a cell is accepted.
    const auto consider = [&](const LineCell& c) -> bool {
        if (work.language < 5
            && 2 * (std::min(c.box.right, x.box.right) - std::max(c.box.left, x.box.left) + 1) > c.box.width())
            return false;
        const int32_t distance = before ? x.box.left - c.box.right : c.box.left - x.box.right;
        if (distance > g / 2 || 2 * c.box.height() <= g)
            return false;
        *gap = distance;
        return true;
    };
    if (before) {
        for (size_t i = index; i-- > 0;)
            if (consider(work.cells[i]))
                return &work.cells[i];
    } else {
        for (size_t i = index + 1; i < work.cells.size(); ++i)
            if (consider(work.cells[i]))
                return &work.cells[i];
    }
    return nullptr;
}

} // namespace

// Decides whether the marked band looks like a stroke that may be cut out, rather than the foot of
// a character. It reads the band labels, so MarkBottomBand must have run on the cell. Width alone
// settles it from 5 g on; below that the band has to be unbroken, even and unbent, and must not
// lie level with the ink of a near neighbour.
bool CheckBandCut(const LineWork& work, size_t cellIndex, int32_t g, int32_t stroke)
{
    const LineCell& cell = work.cells[cellIndex];
    const int32_t width = cell.box.width();
    if (width >= 5 * g)
        return true;
    const BandRows rows = bandRows(work, cell);
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < width; ++i)
        if (rows.lowest[static_cast<size_t>(i)] >= 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    // A column without band pixels, or a jump of max(5, stroke) rows between two columns, breaks
    // the stroke. Without any band, first is -1 and the loop doesn't run.
    for (int32_t i = first; i >= 0 && i <= last; ++i) {
        if (rows.lowest[static_cast<size_t>(i)] < 0)
            return false;
        if (i > first
            && std::abs(rows.lowest[static_cast<size_t>(i)] - rows.lowest[static_cast<size_t>(i - 1)])
                >= std::max(5, stroke))
            return false;
    }
    // This is 0.8 of the stroke, rounded, but at least 3: stroke 4 gives 37 and so 3, stroke 5
    // gives 45 / 10 = 4, stroke 10 gives 8.
    const int32_t f = 8 * stroke + 5 > 39 ? (8 * stroke + 5) / 10 : 3;
    if (bandBends(rows.lowest, f))
        return false;
    int32_t gapBefore = 0, gapAfter = 0;
    const LineCell* before = nearestNeighbour(work, cellIndex, g, true, &gapBefore);
    const LineCell* after = nearestNeighbour(work, cellIndex, g, false, &gapAfter);
    // Only the closer neighbour is compared; on equal gaps the one before is kept.
    if (before != nullptr && after != nullptr) {
        if (gapAfter < gapBefore)
            before = nullptr;
        else
            after = nullptr;
    }
    const LineCell* neighbour = before != nullptr ? before : after;
    if (neighbour == nullptr)
        return true;
    const bool beyond = before != nullptr ? neighbour->box.left < cell.box.left : neighbour->box.right > cell.box.right;
    // A neighbour that neither sticks out past the cell on its side nor reaches below it lies
    // within the cell's extent, so its level says nothing against the cut.
    if (!beyond && neighbour->box.bottom <= cell.box.bottom)
        return true;
    const int32_t side = g / 2 + 1;
    // Rows grow downwards, so the smallest row is the top of the band near the neighbour. A
    // neighbour reaching well below that top stands level with the band, which then looks like
    // part of the text. With stroke 5 the limit is 4: a band top at row 50 and a neighbour ending
    // at row 53 pass, while row 54 refuses the cut. No band at that edge leaves nothing to
    // compare.
    int32_t highest = INT32_MAX;
    for (int32_t n = 0; n < std::min(side, width); ++n) {
        const int32_t i = before != nullptr ? n : width - 1 - n;
        if (rows.highest[static_cast<size_t>(i)] >= 0)
            highest = std::min(highest, rows.highest[static_cast<size_t>(i)]);
    }
    return highest == INT32_MAX || neighbour->box.bottom - highest < std::max(3, 8 * stroke / 10);
}

namespace {

// The parts of the cell's pixels holding a label, each with its pixels' part numbers over the box.
struct Parts {
    std::vector<LineCell> cells;
    std::vector<int32_t> of; // part number by pixel of the cell's box, 0 outside
};

// The numbering is a snapshot: relabelling pixels later changes neither the cells nor the part
// numbers. Boxes are in buffer coordinates, but part numbers are indexed from the corner of the
// given box.
Parts partsWithLabel(const LineWork& work, const CellBox& box, int16_t label)
{
    Parts parts;
    parts.cells = LabelParts(
        box, [&](int32_t x, int32_t y) { return work.buffer.at(x, y) == label; }, parts.of);
    return parts;
}

void relabelPart(LineWork& work, const CellBox& box, const Parts& parts, size_t part, int16_t from, int16_t to)
{
    const CellBox& b = parts.cells[part].box;
    for (int32_t y = b.top; y <= b.bottom; ++y)
        for (int32_t x = b.left; x <= b.right; ++x) {
            const size_t at = static_cast<size_t>(y - box.top) * static_cast<size_t>(box.width())
                + static_cast<size_t>(x - box.left);
            // The second test leaves alone pixels of the part that have been given another label
            // since the snapshot.
            if (parts.of[at] == static_cast<int32_t>(part + 1) && work.buffer.at(x, y) == from)
                work.buffer.at(x, y) = to;
        }
}

// A run of a part's pixels that meets the band.
struct Contact {
    int32_t row;
    int32_t left;
    int32_t right;
    size_t part;
    // The index of the partner in the opposite list, -1 while unpaired. In the upper list, cost
    // holds the price of the present pairing, and INT32_MAX lets a first offer win.
    int32_t pair = -1;
    int32_t cost = INT32_MAX;
};

// Checks the pixel at each end of the run and then the adjacent row in the direction of rowStep,
// one column wider on both sides so that diagonal contact counts. Neighbours outside the cell's
// box are not read.
bool bandBeside(
    const LineWork& work, const CellBox& cell, int32_t y, int32_t left, int32_t right, int32_t rowStep, int16_t band)
{
    if (left > cell.left && work.buffer.at(left - 1, y) == band)
        return true;
    if (right < cell.right && work.buffer.at(right + 1, y) == band)
        return true;
    const int32_t next = y + rowStep;
    if (next < cell.top || next > cell.bottom)
        return false;
    for (int32_t x = std::max(left - 1, cell.left); x <= std::min(right + 1, cell.right); ++x)
        if (work.buffer.at(x, next) == band)
            return true;
    return false;
}

// The runs of a part, from its row `from` on in steps of rowStep over at most `rows` rows, that meet
// the band; the scan of a lower part stops at a row without contact.
void collectContacts(const LineWork& work, const CellBox& cell, const Parts& parts, size_t part, int16_t label,
    int32_t from, int32_t rowStep, int32_t rows, bool stopWithoutContact, std::vector<Contact>& contacts)
{
    const int16_t band = bandLabel(label);
    const CellBox& b = parts.cells[part].box;
    for (int32_t n = 0, y = from; n < rows && y >= b.top && y <= b.bottom; ++n, y += rowStep) {
        bool any = false;
        for (int32_t x = b.left; x <= b.right;) {
            const size_t at = static_cast<size_t>(y - cell.top) * static_cast<size_t>(cell.width())
                + static_cast<size_t>(x - cell.left);
            if (parts.of[at] != static_cast<int32_t>(part + 1)) {
                ++x;
                continue;
            }
            int32_t end = x;
            while (
                end + 1 <= b.right && parts.of[at + static_cast<size_t>(end + 1 - x)] == static_cast<int32_t>(part + 1))
                ++end;
            // The step is negated because the scan moves away from the band: a lower part is read
            // downwards with the band above it, an upper part upwards with the band below. The
            // list is capped at 30 contacts, and a run met after that counts as no contact.
            if (bandBeside(work, cell, y, x, end, -rowStep, band) && contacts.size() < 30) {
                contacts.push_back({y, x, end, part});
                any = true;
            }
            x = end + 1;
        }
        if (stopWithoutContact && !any)
            break;
    }
}

// Contacts within one column and one row of each other are one.
void groupTouching(std::vector<Contact>& contacts)
{
    std::sort(contacts.begin(), contacts.end(), [](const Contact& a, const Contact& b) { return a.row < b.row; });
    std::vector<Contact> grouped;
    for (const Contact& c : contacts) {
        bool joined = false;
        // A group keeps the row of its first, topmost contact while only its columns grow.
        // Contacts over the same columns at rows 40, 41 and 42 therefore make two groups: 41 joins
        // 40, but 42 is two rows from it.
        for (Contact& g : grouped)
            if (g.part == c.part && std::abs(g.row - c.row) <= 1 && c.left <= g.right + 1 && g.left <= c.right + 1) {
                g.left = std::min(g.left, c.left);
                g.right = std::max(g.right, c.right);
                joined = true;
                break;
            }
        if (!joined)
            grouped.push_back(c);
    }
    contacts = grouped;
}

// Keeps band pixels that join a lower part to the character above it: lower and upper contacts
// with the band are paired, nearest first, and the band pixels along each pair's segment stay.
bool rejoinAcrossBand(LineWork& work, const LineCell& cell, const Parts& lower, size_t part, const Parts& upper,
    int32_t g, int32_t stroke)
{
    const int16_t k = cell.label;
    const CellBox& p = lower.cells[part].box;
    std::vector<Contact> below, above;
    // The lower part is scanned from its top row down and the upper parts from their bottom row
    // up, since those are the sides facing the band. Upper parts more than g / 3 columns to either
    // side are passed over.
    collectContacts(work, cell.box, lower, part, k, p.top, 1, 2 * stroke, true, below);
    for (size_t u = 0; u < upper.cells.size(); ++u) {
        const CellBox& b = upper.cells[u].box;
        if (b.right < p.left - g / 3 || b.left > p.right + g / 3)
            continue;
        collectContacts(work, cell.box, upper, u, k, b.bottom, -1, 2 * stroke + 1, false, above);
    }
    groupTouching(below);
    groupTouching(above);
    if (below.empty() || above.empty())
        return false;
    const int32_t m = above.size() <= 3 ? 1 : static_cast<int32_t>(above.size()) / 2;
    // Each unpaired lower contact takes the cheapest upper one it can get, even from another lower
    // contact if its own cost is less; the loser searches again in the next round. This comes to
    // an end because an upper contact's cost falls with every change of partner.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t l = 0; l < below.size(); ++l) {
            if (below[l].pair >= 0)
                continue;
            int32_t best = -1, bestCost = INT32_MAX;
            for (size_t u = 0; u < above.size(); ++u) {
                const int32_t rise = below[l].row - above[u].row;
                // Negative when the two runs overlap, and then only the rise counts. Lower columns
                // 10..14 at row 40 against upper 12..16 at row 33 give a separation of -2 and a
                // cost of 7.
                const int32_t separation
                    = std::max(below[l].left, above[u].left) - std::min(below[l].right, above[u].right);
                const int32_t cost = rise + std::max(separation, 0);
                if (rise > m && 3 * separation <= g && cost < bestCost && cost < above[u].cost) {
                    best = static_cast<int32_t>(u);
                    bestCost = cost;
                }
            }
            if (best < 0)
                continue;
            Contact& u = above[static_cast<size_t>(best)];
            if (u.pair >= 0)
                below[static_cast<size_t>(u.pair)].pair = -1;
            u.pair = static_cast<int32_t>(l);
            u.cost = bestCost;
            below[l].pair = best;
            changed = true;
        }
    }
    bool drawn = false;
    for (const Contact& u : above) {
        // Small upper parts don't anchor a join: with g = 20 the part must be at least 10 rows
        // high.
        if (u.pair < 0 || 2 * upper.cells[u.part].box.height() + 2 <= g)
            continue;
        const Contact& l = below[static_cast<size_t>(u.pair)];
        const int32_t x0 = (l.left + l.right) / 2, x1 = (u.left + u.right) / 2;
        const int32_t rows = l.row - u.row;
        for (int32_t y = u.row; y <= l.row; ++y) {
            // Walks from the middle of the upper run to the middle of the lower one, a pixel per
            // row. From column 14 at row 33 to column 12 at row 40, row 37 falls on 14 - 8 / 7 =
            // 13. Only pixels that are band now are kept, so no ink is invented.
            const int32_t x = rows > 0 ? x1 + (x0 - x1) * (y - u.row) / rows : x0;
            if (work.buffer.at(x, y) == bandLabel(k)) {
                work.buffer.at(x, y) = keptBandLabel(k);
                drawn = true;
            }
        }
    }
    return drawn;
}

// One straight run per column (or row) whose ends move at most 4 pixels from one to the next,
// leaving `skip` at each end.
bool straight(const CellBox& b, const Parts& parts, size_t part, bool alongColumns, int32_t skip)
{
    const CellBox& box = parts.cells[part].box;
    const int32_t from = alongColumns ? box.left : box.top, to = alongColumns ? box.right : box.bottom;
    int32_t lastStart = -1, lastEnd = -1;
    // A part no longer than twice skip has nothing left to test and passes as straight.
    for (int32_t i = from + skip; i <= to - skip; ++i) {
        int32_t start = -1, end = -1, runs = 0;
        const int32_t across0 = alongColumns ? box.top : box.left, across1 = alongColumns ? box.bottom : box.right;
        bool inRun = false;
        for (int32_t j = across0; j <= across1; ++j) {
            const int32_t x = alongColumns ? i : j, y = alongColumns ? j : i;
            const size_t at
                = static_cast<size_t>(y - b.top) * static_cast<size_t>(b.width()) + static_cast<size_t>(x - b.left);
            const bool member = parts.of[at] == static_cast<int32_t>(part + 1);
            if (member && !inRun) {
                ++runs;
                if (start < 0)
                    start = j;
            }
            if (member)
                end = j;
            inRun = member;
        }
        if (runs != 1)
            return false;
        if (lastStart >= 0 && (std::abs(start - lastStart) > 4 || std::abs(end - lastEnd) > 4))
            return false;
        lastStart = start;
        lastEnd = end;
    }
    return true;
}

// The upper parts are the rest of a frame or a rule that the band continues: then the band stays.
bool isFrameStroke(const LineWork& work, const LineCell& cell, const Parts& upper, int32_t g, int32_t stroke)
{
    if (upper.cells.empty())
        return true;
    if (upper.cells.size() > 2)
        return false;
    for (size_t u = 0; u < upper.cells.size(); ++u) {
        // Every upper part must start in the region's top row and touch its left or right edge. A
        // tall one must also be straight and have the band directly under its last row; any other
        // must be a straight, flat stroke at least 2 g wide.
        const CellBox& b = upper.cells[u].box;
        if (b.top != 0 || (b.left != 0 && b.right != work.buffer.width - 1))
            return false;
        const bool tall = 10 * b.height() > 8 * g && b.height() >= 2 * b.width();
        if (!tall) {
            if (b.width() < 2 * b.height() || b.width() < 2 * g || !straight(cell.box, upper, u, true, 2 * stroke))
                return false;
            continue;
        }
        if (!straight(cell.box, upper, u, false, 2 * stroke))
            return false;
        const int32_t below = b.bottom + 1;
        bool continued = false;
        for (int32_t x = b.left; x <= b.right && below <= cell.box.bottom && !continued; ++x)
            continued = work.buffer.at(x, below) == bandLabel(cell.label);
        if (!continued)
            return false;
    }
    return true;
}

} // namespace

// Cuts the cell along its bottom band and returns false, with all labels put back, when
// CheckBandCut refuses. Otherwise it decides what becomes of the pieces above and below, erases
// the band and returns true. It needs the profile filled for the cell's columns, and either way no
// negative label of the cell remains. bandColumns is set in both cases.
bool SplitCellAtBand(LineWork& work, size_t cellIndex, int32_t g, int32_t stroke, int32_t* bandColumns)
{
    const LineCell cell = work.cells[cellIndex];
    const int16_t k = cell.label;
    *bandColumns = MarkBottomBand(work, cell, stroke);
    if (!CheckBandCut(work, cellIndex, g, stroke)) {
        RelabelCell(work.buffer, cell.box, bandLabel(k), k);
        RelabelCell(work.buffer, cell.box, belowLabel(k), k);
        return false;
    }
    const Parts lower = partsWithLabel(work, cell.box, belowLabel(k));
    const Parts upper = partsWithLabel(work, cell.box, k);
    // With nothing below, the band is erased unless the upper parts show it to be one side of a
    // frame; then it takes the cell's label again and survives the erasing further down.
    if (lower.cells.empty()) {
        if (!upper.cells.empty() && isFrameStroke(work, cell, upper, g, stroke))
            RelabelCell(work.buffer, cell.box, bandLabel(k), k);
    } else if (!upper.cells.empty()) {
        for (size_t u = 0; u < upper.cells.size(); ++u) {
            // Pieces one row high, or two rows high and under three columns wide, are crumbs of
            // the stroke's upper edge rather than characters.
            const CellBox& b = upper.cells[u].box;
            if (b.height() == 1 || (b.height() == 2 && b.width() < 3))
                relabelPart(work, cell.box, upper, u, k, kEraseLabel);
        }
        for (size_t l = 0; l < lower.cells.size(); ++l) {
            const CellBox& b = lower.cells[l].box;
            const bool shaped = 2 <= b.width() && 10 * b.width() < 9 * g && b.height() >= 2;
            // rejoinAcrossBand comes first in the test because it also marks the band pixels that
            // join the piece to the character above. A piece it can't join still stays if it is at
            // least 4 rows high and less than 5 times as wide as high.
            const bool keep = shaped
                && (rejoinAcrossBand(work, cell, lower, l, upper, g, stroke)
                    || (b.height() >= 4 && b.width() < 5 * b.height()));
            relabelPart(work, cell.box, lower, l, belowLabel(k), keep ? k : kEraseLabel);
        }
    } else {
        for (size_t l = 0; l < lower.cells.size(); ++l) {
            const CellBox& b = lower.cells[l].box;
            // With no ink above the band there is nothing to join to, so shape alone decides: a
            // piece 20 wide and 4 high goes, one 19 wide stays.
            relabelPart(work, cell.box, lower, l, belowLabel(k), b.width() >= 5 * b.height() ? kEraseLabel : k);
        }
    }
    RelabelCell(work.buffer, cell.box, belowLabel(k), k);
    // The pixels chosen by rejoinAcrossBand carry a label of their own, so they escape this and
    // get k back in the next step.
    RelabelCell(work.buffer, cell.box, bandLabel(k), kEraseLabel);
    RelabelCell(work.buffer, cell.box, keptBandLabel(k), k);
    return true;
}

// Gives a cell that was left undecided a second chance with the level of a stroke already found
// beside it. The nearest column on either side with a profile supplies one row for all the cell's
// columns, the left one on a tie. Returns true when the cell was erased or split; its mark then
// changes, so it isn't tried again.
bool RetryLeftoverCell(LineWork& work, size_t cellIndex, int32_t g, int32_t referenceStroke)
{
    LineCell& cell = work.cells[cellIndex];
    const auto column = [&](int32_t x) -> int16_t& { return work.profile[static_cast<size_t>(x)]; };
    int32_t left = cell.box.left - 1, right = cell.box.right + 1;
    while (left >= 0 && column(left) < 0)
        --left;
    while (right < work.buffer.width && column(right) < 0)
        ++right;
    const bool hasLeft = left >= 0, hasRight = right < work.buffer.width;
    if (!hasLeft && !hasRight)
        return false;
    const bool useLeft = hasLeft && (!hasRight || cell.box.left - left <= right - cell.box.right);
    const int16_t value = column(useLeft ? left : right);
    for (int32_t x = cell.box.left; x <= cell.box.right; ++x)
        column(x) = value;
    bool handled = false;
    if (cell.mark == CellMark::LowPiece) {
        // The marking serves only to count columns here, so both labels are undone at once. The
        // piece is erased whole if more than half of its columns have ink at the stroke's level.
        const int32_t columns = MarkBottomBand(work, cell, referenceStroke);
        RelabelCell(work.buffer, cell.box, bandLabel(cell.label), cell.label);
        RelabelCell(work.buffer, cell.box, belowLabel(cell.label), cell.label);
        if (2 * columns > cell.box.width()) {
            RelabelCell(work.buffer, cell.box, cell.label, kEraseLabel);
            cell.mark = CellMark::Rule;
            handled = true;
        }
    } else if (cell.mark == CellMark::Wide) {
        int32_t columns = 0;
        handled = SplitCellAtBand(work, cellIndex, g, referenceStroke, &columns);
        if (handled)
            cell.mark = CellMark::Split;
    }
    // The borrowed level is withdrawn after a failure, so it can't be passed on to other cells.
    // After a success it stays and can reach the next piece along the line.
    if (!handled)
        std::fill(work.profile.begin() + cell.box.left, work.profile.begin() + cell.box.right + 1, int16_t {-1});
    return handled;
}

namespace {

// Remembers the thickness of the widest stroke found so far, for use on the leftover cells; an
// equal width doesn't replace the earlier one.
struct Reference {
    int32_t width = 0;
    int32_t stroke = 0;

    void offer(int32_t candidateWidth, int32_t candidateStroke)
    {
        if (candidateWidth > width) {
            width = candidateWidth;
            stroke = candidateStroke;
        }
    }
};

// A flat stroke that a later line of the page holds inside one of its characters is part of that
// line's text, not a rule under this one.
bool heldByLaterLine(const PageNode* line, const PageBox& stroke)
{
    // Page rows count from the bottom, so the search ends at the first line whose top lies below
    // the stroke. That holds only for lines ordered from the top down, for which ResegmentLines
    // sorts them beforehand.
    for (const PageNode* later = line->next; later != nullptr && later->box.top >= stroke.bottom; later = later->next) {
        if (!BoxContains(later->box, stroke))
            continue;
        for (const PageNode* c = later->firstChild; c != nullptr; c = c->next)
            if (BoxContains(c->box, stroke))
                return true;
    }
    return false;
}

bool sharesColumnWithOther(const std::vector<LineCell>& cells, size_t index)
{
    const CellBox& x = cells[index].box;
    for (size_t i = 0; i < cells.size(); ++i)
        if (i != index && cells[i].box.left <= x.right && x.left <= cells[i].box.right)
            return true;
    return false;
}

// An earlier line of tall ink over or against this one whose columns it shares: its measure is the
// better measure of a wide Hindi cell.
int32_t tallerLineAbove(const PageNode* line, int32_t g)
{
    for (const PageNode* earlier = line->prev; earlier != nullptr; earlier = earlier->prev) {
        // A failed measure was stored as unsigned -1; the cast brings the -1 back, and it then
        // fails the size test. With g = 12 the earlier line must measure at least 30.
        const int32_t measure = static_cast<int32_t>(earlier->measure);
        const int32_t narrower = std::min(earlier->box.width(), line->box.width());
        if (measure * 10 >= 25 * g && 10 * BoxOverlapLength(earlier->box, line->box, 0) >= 9 * narrower
            && BoxOverlapLength(earlier->box, line->box, 1) >= 0)
            return measure;
    }
    return 0;
}

struct Counts {
    // Indexed by CellMark, with 0 for unmarked cells, so the size must grow with the highest mark.
    std::array<int32_t, 5> marks {};
};

// Erases the rules of one line and splits its wide cells; changed is set once a pixel is erased.
void resegmentLine(
    InkPage& page, const PageNode* line, int32_t g, uint16_t language, const Thresholds& limits, bool& changed)
{
    LineWork work;
    work.language = language;
    if (!LabelLineCells(
            page, line->box.left, line->box.top, line->box.right, line->box.bottom, work.buffer, work.cells))
        return;
    work.profile.assign(static_cast<size_t>(work.buffer.width), -1);
    // nearestNeighbour depends on this order. After it a cell's index no longer matches its label,
    // so pixels must be looked up through cell.label.
    std::stable_sort(work.cells.begin(), work.cells.end(),
        [](const LineCell& a, const LineCell& b) { return a.box.left < b.box.left; });
    const int32_t height = work.buffer.height;
    // The height above the region's bottom row under which ink counts as low: a region 40 rows
    // high with g = 24 gives 20 - 6 = 14.
    const int32_t mid = height / 2 - g / 4;
    Counts counts;
    Reference reference;
    for (size_t i = 0; i < work.cells.size(); ++i) {
        LineCell& x = work.cells[i];
        const int32_t w = x.box.width(), h = x.box.height();
        const int32_t bottom = height - 1 - x.box.bottom, top = height - 1 - x.box.top;
        // A cell as large as the whole page isn't part of a line's text, so it stays unmarked and
        // uncounted.
        if (w == page.width() && h == page.height())
            continue;
        // Cells higher than g / 4 can only become Wide; flatter ones lying wholly below mid can
        // become Rule or LowPiece. With g = 20 and a rule limit of 25, a cell 60 wide and 4 high
        // qualifies as a rule.
        if (4 * h > g) {
            if (10 * w >= limits.wideCell * g && 2 * h >= g && bottom < mid)
                x.mark = CellMark::Wide;
        } else if (top < mid && 10 * w >= limits.rule * g && w >= 5 * h) {
            // A flat stroke that fails here stays unmarked, as the LowPiece test is no longer
            // reached.
            if (!heldByLaterLine(line, pageBoxOf(work.buffer, x.box))
                && (language == kArabic || language == kHindi || sharesColumnWithOther(work.cells, i)))
                x.mark = CellMark::Rule;
        } else if (w >= 2 * h && 2 * w >= g && top < mid) {
            x.mark = CellMark::LowPiece;
        }
        ++counts.marks[x.mark];
        if (x.mark == CellMark::Wide) {
            const int32_t taller = language == 32 && w >= 10 * g ? tallerLineAbove(line, g) : 0;
            // The taller measure replaces g for the cells that follow and for the retries too.
            if (taller > 0)
                g = taller;
            if (taller > 0 || HasLowRun(work, x, g, mid)) {
                x.mark = CellMark::Split;
                --counts.marks[CellMark::Wide];
                ++counts.marks[CellMark::Split];
            }
        }
        int32_t stroke = 0;
        if (x.mark == CellMark::Split) {
            StoreBottomProfile(work, x, g, &stroke);
            int32_t columns = 0;
            // A stroke thicker than a quarter of g is not cut: with g = 20 a thickness of 5 passes
            // and 6 doesn't.
            if (g >= 4 * stroke && SplitCellAtBand(work, i, g, stroke, &columns)) {
                reference.offer(columns, stroke);
                changed = true;
            }
        } else if (x.mark == CellMark::Rule) {
            // The profile has to be taken before the relabelling, because it is read from pixels
            // that still hold the cell's label.
            StoreBottomProfile(work, x, g, &stroke);
            RelabelCell(work.buffer, x.box, x.label, kEraseLabel);
            reference.offer(w, stroke);
            changed = true;
        }
    }
    if (counts.marks[CellMark::Wide] + counts.marks[CellMark::LowPiece] >= 2
        && counts.marks[CellMark::Rule] + counts.marks[CellMark::Split] >= 1)
        for (bool any = true; any;) {
            any = false;
            for (size_t i = 0; i < work.cells.size(); ++i)
                if ((work.cells[i].mark == CellMark::LowPiece || work.cells[i].mark == CellMark::Wide)
                    && RetryLeftoverCell(work, i, g, reference.stroke))
                    any = true;
        }
    if (changed)
        RedrawLine(page, work.buffer);
}

} // namespace

// Returns 1 when some line was changed and 0 otherwise, including for languages and orientations
// it doesn't treat, a page InkPage refuses, or a failure before the first change.
int ResegmentLines(BitmapPTR image, OcrModeMask mode)
{
    const auto language = static_cast<uint16_t>(mode & OcrModeBits::LanguageMask);
    const uint32_t orientation = (mode >> 12) & 3;
    if (language == kArabic || language == kHindi || (language >= 1 && language <= 4 && orientation == 2))
        return 0;
    InkPage page(image);
    if (!page.valid())
        return 0;
    const int finderOrientation = orientation == 2 ? 32 : orientation == 3 ? 0 : 16;
    LineFinder* finder = ocrEngineState().values.lineFinder;
    std::array<LineBoxRecord, kLineBoxRoom> boxes {};
    int lineCount = 0;
    // The first call has no storage and yields the number of bytes needed; the second repeats the
    // same arguments and fills a block of that size.
    const int32_t bytes = finder->getLineSkew(
        image, nullptr, finderOrientation, &lineCount, boxes.data(), kLineBoxRoom, language, true);
    if (bytes <= 0)
        return 0;
    void* storage = ZeroAlloc(0, bytes);
    if (storage == nullptr)
        return 0;
    // The nodes walked below live in this block, so it must not be released before the loops are
    // done.
    const std::unique_ptr<void, decltype(&std::free)> owned(storage, &std::free);
    if (finder->getLineSkew(image, storage, finderOrientation, &lineCount, boxes.data(), kLineBoxRoom, language, true)
        < 0)
        return 0;
    auto* pool = static_cast<PageNodePool*>(storage);
    if (pool->firstTop == nullptr)
        return 0;
    const Thresholds limits = thresholdsFor(language);
    // Once a line was redrawn the page has changed, whatever fails after it.
    bool changed = false;
    try {
        for (PageNode* block = pool->firstTop; block != nullptr; block = block->next) {
            // Must come before the lines are visited: heldByLaterLine and tallerLineAbove read the
            // siblings after and before a line by position.
            SortChildrenByTop(block);
            for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
                if (line->direction() == 1)
                    continue;
                const int32_t measure = MeasureLineInkHeight(page, line);
                // Stored before the line is treated, so that lines further on can compare
                // themselves with it in tallerLineAbove.
                line->measure = static_cast<uint32_t>(measure);
                if (measure > limits.measureLimit)
                    resegmentLine(page, line, measure, language, limits, changed);
            }
        }
    } catch (const std::bad_alloc&) {
    }
    return changed ? 1 : 0;
}
