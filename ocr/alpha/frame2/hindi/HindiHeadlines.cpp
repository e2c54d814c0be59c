/*
 * Finds the horizontal headline stroke of the components of a text line, and cuts components at
 * the gaps where only that stroke is left. The column ink rows and the stroke thickness are
 * measured first, since the gap search skips a node without ink rows and compares column thickness
 * with the stroke. The points it finds go to the split, which replaces a node by parts that carry
 * their own rows, and the fit then stores one headline row per column in headlineRows. The state
 * passed between these steps lives in each node's DevanagariFields, and an empty headlineRows
 * means no headline. Rows are absolute label-map rows that grow upwards, so a box's top is its
 * larger row, while the per-column arrays are indexed from the box's left.
 */
#include "ocr/alpha/frame2/hindi/HindiHeadlines.h"

#include "ocr/alpha/frame2/hindi/HindiBoxMeasures.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Only ink with the node's own label counts, so a neighbour that reaches into the box is ignored.
// A position outside the map reads as no ink, which lets the scans probe one row past an edge.
bool inkAt(const LabelMap& labels, const LineNode* node, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < labels.width && y < labels.height && labels.at(x, y) == node->labelId;
}

// The first index from `from` with the highest count above 0; none when every count is 0.
std::optional<int32_t> firstMostCounted(const std::vector<int32_t>& counts, int32_t from, int32_t to)
{
    // The comparison is strict, so of equal counts the lowest index wins: counts 0 4 7 7 give
    // index 2. Used on rows this prefers the lower row, and on stroke lengths the thinner stroke.
    std::optional<int32_t> best;
    for (int32_t i = std::max(from, 0); i <= to && i < static_cast<int32_t>(counts.size()); ++i) {
        if (counts[static_cast<size_t>(i)] > 0
            && (!best || counts[static_cast<size_t>(i)] > counts[static_cast<size_t>(*best)]))
            best = i;
    }
    return best;
}

// The stretch of headline-only columns being gathered in one component. The columns are absolute,
// -1 meaning that no run is open, and rowCounts tells how many of them have their top ink at each
// row.
struct HeadlineOnlyRun {
    int32_t first = -1;
    int32_t last = -1;
    int32_t maxUpper = 0;
    int32_t minLower = INT16_MAX;
    // Set when the stroke is at most 1 thick and a column of the run is thicker than 3t; from then
    // on the first column that is not headline-only ends the run.
    bool closeNext = false;
    std::vector<int32_t> rowCounts;
};

// The counts are zeroed but keep their size, which fits the current component's top row; the next
// component assigns its own size.
void clearRun(HeadlineOnlyRun& run)
{
    std::fill(run.rowCounts.begin(), run.rowCounts.end(), 0);
    run.first = run.last = -1;
    run.maxUpper = 0;
    run.minLower = INT16_MAX;
    run.closeNext = false;
}

// Closes a run of headline-only columns: a run of two columns or more high enough in its component
// gives a point, averaged into the previous one when it lies within 3t/4 columns of it.
void closeRun(HeadlineOnlyRun& run, const LineNode* node, int32_t t, std::vector<HeadlineCutPoint>& points)
{
    const LineBox& box = node->box;
    // A single column gives last - first = 0 and is dropped. Once the list is full, later runs are
    // discarded.
    if (run.first >= 0 && run.last - run.first >= 1 && points.size() < kHeadlineCutCapacity) {
        const std::optional<int32_t> m = firstMostCounted(run.rowCounts, run.minLower, run.maxUpper);
        // The most common top row must lie above 17/32 of top + bottom, a little over the middle:
        // bottom 10 and top 50 give 1020 >> 5 = 31, so row 32 is the first accepted.
        if (m && *m > ((box.top + box.bottom) * 17) >> 5) {
            const auto x = static_cast<int16_t>((run.first + run.last) >> 1);
            // The cut row is midway between the lowest bottom row and the most common top row of
            // the run, rounded up.
            const auto y = static_cast<int16_t>((run.minLower + *m + 1) >> 1);
            if (!points.empty() && x <= points.back().column + 3 * t / 4) {
                HeadlineCutPoint& p = points.back();
                // Merging moves the point towards the new run but never back: with t = 8 the reach
                // is 6 columns, so a run centred at 105 joins a point at 100 and gives (105 + 100
                // + 1) >> 1 = 103. The list spans the whole line, so the previous point may come
                // from another component.
                p.column = static_cast<int16_t>(std::max<int32_t>(p.column, (x + p.column + 1) >> 1));
                p.row = static_cast<int16_t>(std::max<int32_t>(p.row, (y + p.row + 1) >> 1));
            } else {
                points.push_back({x, y});
            }
        }
    }
    clearRun(run);
}

// A point that jumps more than T rows away from both neighbours, to the same side, is no headline.
void dropOutlyingPoints(std::vector<HeadlineCutPoint>& points, int32_t lineThickness)
{
    if (points.size() < 3)
        return;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const int32_t up = points[i].row - points[i - 1].row;
        const int32_t down = points[i].row - points[i + 1].row;
        // Both differences must have the same sign, so a steady climb or fall is kept. With a
        // thickness of 4, rows 40, 50, 41 give +10 and +9 and the middle point goes; the first and
        // last points have one neighbour and are not tested.
        if (std::abs(up) > lineThickness && std::abs(down) > lineThickness && (up > 0) == (down > 0))
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool strictlyInside(const HeadlineCutPoint& p, const LineBox& box)
{
    return box.left < p.column && p.column < box.right && box.bottom < p.row && p.row < box.top;
}

// The two end columns of the node whose thickness lies nearest its stroke thickness, among the
// first and the last eighth of its columns that lie in its upper half.
struct EndPick {
    // -1 means that no column of this end qualified.
    int32_t column = -1;
    int32_t distance = 0;
};

EndPick pickEnd(const LineNode* node, int32_t mid, int32_t t, bool fromRight)
{
    const DevanagariFields& d = node->devanagari;
    const int32_t w = node->box.width();
    EndPick pick;
    for (int32_t i = 0; i < w / 8; ++i) {
        const auto c = static_cast<size_t>(fromRight ? w - 1 - i : i);
        // The column's lowest ink must be above the middle, so a column with a letter stroke
        // running down is passed over. Columns without ink hold 0 and drop out here as well.
        if (d.bottomRows[c] <= mid)
            continue;
        const int32_t distance = std::abs(d.topRows[c] - d.bottomRows[c] - t);
        // The allowed difference grows with the width: 40 columns allow 0 to 4 and look at 5
        // columns on each side. Equal distances keep the outermost column, which was seen first.
        if (distance < w / 8 && (pick.column < 0 || distance < pick.distance))
            pick = {static_cast<int32_t>(c), distance};
    }
    return pick;
}

int64_t slopeBetween(int32_t leftRow, int32_t rightRow, int32_t columns)
{
    // Rows per column in 16.16 fixed point: from row 40 to row 42 over 32 columns gives 2 * 65536
    // / 32 = 4096, a sixteenth of a row per column. The column count must not be 0.
    return (static_cast<int64_t>(rightRow - leftRow) * 65536) / columns;
}

// How a fit ended: a headline flat enough, one too steep (the row method tries again), or none.
enum class HeadlineFit : uint8_t { Flat, Steep, None };

HeadlineFit fitWithSlope(LineNode* node, int32_t leftRow, int32_t rightRow, int32_t columns, int32_t t)
{
    const int64_t s = slopeBetween(leftRow, rightRow, columns);
    // The rows are written before the slope is judged, so a steep result still leaves its rows in
    // the node, and they stand if the row method finds no band.
    FillHeadlineRows(node, leftRow, rightRow, s, t);
    return std::llabs(s) <= kSteepestHeadlineSlope ? HeadlineFit::Flat : HeadlineFit::Steep;
}

// The line method: the headline through the middles of the two end columns.
HeadlineFit fitLine(LineNode* node, EndPick left, EndPick right, int32_t t)
{
    const DevanagariFields& d = node->devanagari;
    const auto l = static_cast<size_t>(left.column);
    const auto r = static_cast<size_t>(right.column);
    const int32_t yl = (d.topRows[l] + d.bottomRows[l]) >> 1;
    const int32_t yr = (d.topRows[r] + d.bottomRows[r]) >> 1;
    const int32_t w = node->box.width();
    const int32_t columns = w - 1 - 2 * (w - 1 - right.column);
    if (columns <= 0)
        return HeadlineFit::Steep;
    return fitWithSlope(node, yl, yr, columns, t);
}

// The run method: the row where the short vertical runs of the upper half gather, sampled in the
// first and the last column that hold a run there. Missing or coinciding samples leave no slope:
// then the component has no headline.
HeadlineFit fitRuns(const LabelMap& labels, LineNode* node, int32_t mid, int32_t t)
{
    DevanagariFields& d = node->devanagari;
    const LineBox& box = node->box;
    const int32_t w = box.width();
    std::vector<int32_t> counts(static_cast<size_t>(box.top) + 1, 0);
    int32_t highestTop = -1;
    int32_t lowestBottom = box.top;
    for (int32_t c = 0; c < w; ++c) {
        const int32_t x = box.left + c;
        // The window ends just above the middle row or at the column's lowest ink, whichever is
        // higher, so only the upper half votes.
        const int32_t floor = std::max<int32_t>(d.bottomRows[static_cast<size_t>(c)], mid + 1);
        int32_t top = -1;
        // The scan goes one row below the window, where ink is forced to false, so that a run
        // touching the floor is closed too.
        for (int32_t y = d.topRows[static_cast<size_t>(c)]; y >= floor - 1 && y >= 0; --y) {
            const bool ink = y >= floor && inkAt(labels, node, x, y);
            if (ink && top < 0)
                top = y;
            if (ink || top < 0)
                continue;
            // The run top..y+1 ended at row y, inside the window or just below its bottom.
            const int32_t bottom = y + 1;
            // Only runs of at most t + 4 rows vote. When the run was closed by the window's end,
            // the real pixel below must be blank; otherwise it is the top of a longer stroke, such
            // as a stem, and is not counted.
            if (top - bottom + 1 <= t + 4 && (y >= floor || !inkAt(labels, node, x, y))) {
                for (int32_t r = bottom; r <= top; ++r)
                    ++counts[static_cast<size_t>(r)];
                highestTop = std::max(highestTop, top);
                lowestBottom = std::min(lowestBottom, bottom);
            }
            top = -1;
        }
    }
    if (highestTop < 0 || lowestBottom == box.top) {
        d.headlineRows.clear();
        return HeadlineFit::None;
    }
    const std::optional<int32_t> peak = firstMostCounted(counts, lowestBottom, highestTop);
    // At least a third of the columns must have a short run across the peak row: a width of 30
    // needs 10. Below that the component is given no headline, and None keeps the row method from
    // being tried.
    if (!peak || 3 * counts[static_cast<size_t>(*peak)] < w) {
        d.headlineRows.clear();
        return HeadlineFit::None;
    }
    std::optional<int32_t> leftRow;
    std::optional<int32_t> rightRow;
    int32_t leftColumn = 0;
    int32_t rightColumn = 0;
    // Each loop stops at the first column with a sample, and the column variable then holds that
    // column.
    for (int32_t c = 0; c < w && !leftRow; ++c) {
        leftRow = FindHeadlineSampleInColumn(labels, node, *peak, c, t);
        leftColumn = c;
    }
    for (int32_t c = w - 1; c >= 0 && !rightRow; --c) {
        rightRow = FindHeadlineSampleInColumn(labels, node, *peak, c, t);
        rightColumn = c;
    }
    // The two samples must come from different columns, left before right, or the slope would
    // divide by 0 or less.
    if (!leftRow || !rightRow || rightColumn <= leftColumn) {
        d.headlineRows.clear();
        return HeadlineFit::None;
    }
    return fitWithSlope(node, *leftRow, *rightRow, rightColumn - leftColumn, t);
}

// The row method: the band of most inked rows of the upper half that is about as thick as the
// stroke; rows of an earlier fit stay when no band is found.
void fitRows(const LabelMap& labels, LineNode* node, int32_t mid, int32_t t)
{
    const LineBox& box = node->box;
    // A component no wider than about three strokes is left as it is, including rows from an
    // earlier fit. The check also keeps the t columns tried at each side apart.
    if (box.right - box.left <= 3 * t)
        return;
    // One entry more than the rows counted: the top row is not scanned and stays 0, but the band
    // search below may read it.
    std::vector<int32_t> counts(static_cast<size_t>(box.top) + 1, 0);
    for (int32_t y = mid; y < box.top; ++y) {
        for (int32_t x = box.left; x <= box.right; ++x)
            counts[static_cast<size_t>(y)] += inkAt(labels, node, x, y) ? 1 : 0;
    }
    const int32_t a = (t + 1) >> 1;
    for (int32_t start = mid; start < box.top;) {
        const std::optional<int32_t> peak = firstMostCounted(counts, start, box.top - 1);
        if (!peak)
            return;
        const int32_t peakCount = counts[static_cast<size_t>(*peak)];
        const int32_t lo = std::max(mid, *peak - t);
        const int32_t hi = std::min<int32_t>(box.top, *peak + t);
        // A row belongs to the band when its ink count is within a of the peak's: t = 4 gives a =
        // 2, so beside a peak of 30 the counts 29 to 31 are accepted. The peak always matches
        // itself, because t is not 0 here, and this stops both searches at it.
        auto near = [&](int32_t y) { return std::abs(counts[static_cast<size_t>(y)] - peakCount) < a; };
        int32_t b = lo;
        while (b < hi && !near(b))
            ++b;
        int32_t u = hi;
        while (u > lo && !near(u))
            --u;
        if (std::abs(u - b - t) > t) {
            start = b + 1;
            continue;
        }
        std::optional<int32_t> leftRow;
        std::optional<int32_t> rightRow;
        int32_t leftColumn = box.left;
        int32_t rightColumn = box.right;
        // The outermost t columns of each side are tried from the edge inwards, so a ragged end
        // does not lose the sample.
        for (int32_t i = 0; i < t && !leftRow; ++i) {
            leftColumn = box.left + i;
            leftRow = FindVerticalRunMiddle(labels, node, leftColumn, lo, hi, t);
        }
        for (int32_t i = 0; i < t && !rightRow; ++i) {
            rightColumn = box.right - i;
            rightRow = FindVerticalRunMiddle(labels, node, rightColumn, lo, hi, t);
        }
        DevanagariFields& d = node->devanagari;
        if (leftRow && rightRow && rightColumn > leftColumn) {
            // The result is not looked at: this is the last method, so its line stands even when
            // steep, unless FillHeadlineRows clears it for being too low.
            fitWithSlope(node, *leftRow, *rightRow, rightColumn - leftColumn, t);
            return;
        }
        // Without a sample on both sides the headline is taken as level, through the middle of the
        // band. It must lie more than 3t above the box's bottom, or the component gets none.
        const int32_t flat = (b + u) >> 1;
        if (flat > box.bottom + 3 * t)
            d.headlineRows.assign(static_cast<size_t>(box.width()), static_cast<uint16_t>(flat));
        else
            d.headlineRows.clear();
        return;
    }
}

} // namespace

void EnsureHeadlineRowArray(LineNode* node)
{
    // One entry per box column; it must be called again after the box changes width.
    node->devanagari.headlineRows.resize(static_cast<size_t>(node->box.width()));
}

void MeasureInkRows(const LabelMap& labels, LineNode* node)
{
    DevanagariFields& d = node->devanagari;
    const auto w = static_cast<size_t>(node->box.width());
    // A column without ink keeps 0 in both arrays. The rows are absolute, so callers compare them
    // directly with the box's rows.
    d.topRows.assign(w, 0);
    d.bottomRows.assign(w, 0);
    for (size_t c = 0; c < w; ++c) {
        const int32_t x = node->box.left + static_cast<int32_t>(c);
        bool found = false;
        for (int32_t y = node->box.bottom; y <= node->box.top; ++y) {
            if (!inkAt(labels, node, x, y))
                continue;
            // Rows are visited upwards: the first ink sets the bottom row and each later one moves
            // the top row, so gaps between them are not recorded.
            if (!found)
                d.bottomRows[c] = static_cast<uint16_t>(y);
            d.topRows[c] = static_cast<uint16_t>(y);
            found = true;
        }
    }
}

void MeasureStrokeThicknessInLabels(const LabelMap& labels, LineNode* node)
{
    DevanagariFields& d = node->devanagari;
    const LineBox& box = node->box;
    const int32_t h = box.height();
    // Rows left from another box width would be read at the wrong columns, so they are measured
    // again.
    if (d.topRows.size() != static_cast<size_t>(box.width()))
        MeasureInkRows(labels, node);
    std::vector<int32_t> counts(static_cast<size_t>(h), 0);
    // The lowest 35 percent is left out: a box from row 10 to row 50 is scanned down to row 24.
    const int32_t floorRow = box.bottom + (box.top - box.bottom) * 35 / 100;
    for (int32_t c = 0; c < box.width(); ++c) {
        const int32_t top = d.topRows[static_cast<size_t>(c)];
        const int32_t bottom = std::max<int32_t>(d.bottomRows[static_cast<size_t>(c)], floorRow);
        int32_t runTop = top;
        bool inRun = true;
        for (int32_t y = top; y >= bottom; --y) {
            const bool ink = inkAt(labels, node, box.left + c, y);
            if (inRun && !ink) {
                // The length takes in the blank row that ended the run: ink on rows 47 to 50,
                // ended at 46, counts as 5. A run that reaches the end of the scan without a blank
                // row is not counted.
                const int32_t length = runTop - y + 1;
                // Runs of a quarter of the height or more are taken out, so tall upright strokes
                // do not vote.
                if (length < h / 4)
                    ++counts[static_cast<size_t>(length)];
                inRun = false;
            } else if (!inRun && ink) {
                inRun = true;
                runTop = y;
            }
        }
    }
    if (h >= 4) {
        // Lengths under 3 are ignored as specks. When nothing was counted, the node keeps the
        // thickness it had.
        if (const std::optional<int32_t> t = firstMostCounted(counts, 3, h - 1))
            d.strokeThickness = static_cast<uint16_t>(*t);
    }
}

void FindHeadlineOnlyColumns(const LineNode* textLine, std::vector<HeadlineCutPoint>& points, int32_t lineThickness)
{
    HeadlineOnlyRun run;
    for (const LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        const DevanagariFields& d = node->devanagari;
        const LineBox& box = node->box;
        const int32_t w = box.width();
        // Only components wider than half their height are searched, and only when their ink rows
        // match the present width.
        if (d.pieceKind != 1 || w * 10 <= box.height() * 5 || d.topRows.size() != static_cast<size_t>(w))
            continue;
        const int32_t t = d.strokeThickness;
        const int32_t end = std::max(w - t, 0);
        auto extent
            = [&](int32_t c) { return d.topRows[static_cast<size_t>(c)] - d.bottomRows[static_cast<size_t>(c)]; };
        // The search starts at the first column thicker than 2t, at least 2t in from the left. The
        // bare headline before the first letter is thereby not taken for a gap between letters.
        int32_t start = 2 * t;
        while (start < end && extent(start) <= 2 * t)
            ++start;
        if (start >= end)
            continue;
        run.rowCounts.assign(static_cast<size_t>(box.top) + 1, 0);
        const int32_t half = box.bottom + box.height() / 2;
        for (int32_t c = start; c < end; ++c) {
            const int32_t e = extent(c);
            const int32_t upper = d.topRows[static_cast<size_t>(c)];
            // A headline-only column has about the stroke's thickness and its top ink in the upper
            // half. With t = 6, thicknesses 3 to 9 extend the run, 10 to 18 neither extend nor
            // close it, and 19 or more closes it.
            if (std::abs(e - t) <= 3 && upper > half) {
                if (run.first < 0)
                    run.first = box.left + c;
                run.last = box.left + c;
                run.maxUpper = std::max(run.maxUpper, upper);
                run.minLower = std::min<int32_t>(run.minLower, d.bottomRows[static_cast<size_t>(c)]);
                ++run.rowCounts[static_cast<size_t>(upper)];
                run.closeNext = run.closeNext || (t <= 1 && e > 3 * t);
            } else if (e > 3 * t || run.closeNext) {
                // This is also reached with no run open; closeRun then adds nothing and only
                // clears.
                closeRun(run, node, t, points);
            }
        }
        // A run still open at the end column is no gap between two letters.
        clearRun(run);
    }
    // Done once all components are searched, because a point's neighbours may lie in the
    // components beside its own.
    dropOutlyingPoints(points, lineThickness);
}

bool SplitAtHeadlineGaps(LineWorkArea& area, const LabelMap& labels, LineNode* textLine,
    std::vector<HeadlineCutPoint>& points, int32_t lineThickness)
{
    // The nodes are listed before any cut, since the loop below inserts parts of the same kind and
    // removes the nodes it has split.
    std::vector<LineNode*> mains;
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        if (node->devanagari.pieceKind == 1)
            mains.push_back(node);
    }
    for (LineNode* n : mains) {
        const LineBox box = n->box;
        // The first cut must keep at least a stroke's width from both sides, so no sliver is split
        // off. The points after it only have to lie strictly inside the box, and they are taken as
        // long as they follow one another in the list.
        auto first = std::find_if(points.begin(), points.end(), [&](const HeadlineCutPoint& p) {
            return box.left + lineThickness <= p.column && p.column <= box.right - lineThickness
                && strictlyInside(p, box);
        });
        if (first == points.end())
            continue;
        auto last = first;
        while (last != points.end() && strictlyInside(*last, box))
            ++last;
        int32_t left = box.left;
        // One part more than there are points: a box from 100 to 200 with points at 130 and 160
        // gives 100-130, 131-160 and 161-200. The turn with p == last makes the final part, and p
        // is not read there because it may be the list's end.
        for (auto p = first;; ++p) {
            const int32_t right = p == last ? box.right : p->column;
            // Each part goes directly before n, so the parts stand in left-to-right order and take
            // n's place once it is removed.
            LineNode* part = InsertCharNode(area, textLine, n->previous, n,
                LineBox {static_cast<int16_t>(left), box.top, static_cast<int16_t>(right), box.bottom},
                n->creationValue);
            if (part == nullptr)
                return false;
            // All parts share the label of the whole word, and only their column ranges tell their
            // ink apart.
            part->labelId = n->labelId;
            part->devanagari.pieceKind = 1;
            part->devanagari.strokeThickness = n->devanagari.strokeThickness;
            part->devanagari.stemWidth = n->devanagari.stemWidth;
            // A part holds the word's ink of its columns only: its rows are where that ink lies.
            ShrinkBoxToLabel(labels, part);
            // The cut columns are put back after the shrink, so that the parts together still span
            // the old box. This has to come before MeasureInkRows, which sizes and indexes its
            // arrays by the box's sides.
            part->box.left = static_cast<int16_t>(left);
            part->box.right = static_cast<int16_t>(right);
            MeasureInkRows(labels, part);
            for (int32_t y = part->box.bottom; y <= part->box.top; ++y) {
                for (int32_t x = left; x <= right; ++x)
                    part->pixelCount += inkAt(labels, part, x, y) ? 1 : 0;
            }
            if (p == last)
                break;
            left = p->column + 1;
        }
        // The used points are reset in place rather than erased, so the list keeps its length.
        std::fill(first, last, HeadlineCutPoint {});
        RemoveCharNode(area, n);
    }
    return true;
}

void FitComponentHeadlines(const LabelMap& labels, LineNode* textLine)
{
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        DevanagariFields& d = node->devanagari;
        if (d.pieceKind != 1)
            continue;
        const LineBox& box = node->box;
        const int32_t t = d.strokeThickness;
        if (t == 0) {
            // Without a stroke thickness nothing can be fitted; clearing the kind also takes the
            // node out of the passes here that look for kind 1.
            d.pieceKind = 0;
            continue;
        }
        // A component four times as tall as wide, such as a lone upright bar, has no headline.
        if (box.height() >= 4 * box.width()) {
            d.headlineRows.clear();
            continue;
        }
        if (d.topRows.size() != static_cast<size_t>(box.width()))
            MeasureInkRows(labels, node);
        const int32_t mid = (box.bottom + box.top) >> 1;
        // Under 8 columns an eighth of the width is 0, so there is no end to pick and the row
        // method is used.
        const EndPick left = box.width() >= 8 ? pickEnd(node, mid, t, false) : EndPick {};
        const EndPick right = box.width() >= 8 ? pickEnd(node, mid, t, true) : EndPick {};
        if (left.column < 0 || right.column < 0) {
            fitRows(labels, node, mid, t);
            continue;
        }
        // Both ends must be within 3 of the stroke thickness for the line through them to be used;
        // otherwise the runs of all columns decide. Only a steep result goes on to the row method.
        const HeadlineFit fit
            = left.distance <= 3 && right.distance <= 3 ? fitLine(node, left, right, t) : fitRuns(labels, node, mid, t);
        if (fit == HeadlineFit::Steep)
            fitRows(labels, node, mid, t);
    }
}

void FillHeadlineRows(LineNode* node, int32_t yl, int32_t yr, int64_t slope, int32_t thickness)
{
    DevanagariFields& d = node->devanagari;
    const LineBox& box = node->box;
    EnsureHeadlineRowArray(node);
    // The line passes through the mean of yl and yr at the box's centre, and 0x8000 rounds to the
    // nearest row. For a box from 0 to 32 with rows 40 and 42 and slope 4096, base is 2654208,
    // giving row 40 at column 0 and row 42 at column 32.
    const int64_t base = (((static_cast<int64_t>(yl) + yr) * 65536) - slope * (box.left + box.right)) / 2 + 0x8000;
    for (int32_t i = 0; i < box.width(); ++i) {
        const int64_t v = slope * (box.left + i) + base;
        // Values that would fall below row 1 become 0 and the top row is the upper limit, so the
        // cast to 16 bits cannot wrap.
        const int64_t row = v <= 65535 ? 0 : v / 65536;
        d.headlineRows[static_cast<size_t>(i)] = static_cast<uint16_t>(std::min<int64_t>(row, box.top));
    }
    const int32_t floorRow = box.bottom + 3 * thickness;
    // The rows rise or fall steadily, so testing the two ends covers every column. One end less
    // than 3 strokes above the box's bottom rejects the whole headline.
    if (d.headlineRows.front() < floorRow || d.headlineRows.back() < floorRow)
        d.headlineRows.clear();
}

std::optional<int32_t> FindHeadlineSampleInColumn(
    const LabelMap& labels, const LineNode* node, int32_t row, int32_t c, int32_t thickness)
{
    const DevanagariFields& d = node->devanagari;
    const int32_t x = node->box.left + c;
    // The search covers one thickness on either side of the wanted row, cut to the column's own
    // ink; c must be a valid index into the measured rows.
    const int32_t hi = std::min<int32_t>(d.topRows[static_cast<size_t>(c)], row + thickness);
    const int32_t lo = std::max<int32_t>(d.bottomRows[static_cast<size_t>(c)], row - thickness);
    int32_t top = -1;
    for (int32_t y = hi; y >= lo; --y) {
        const bool ink = inkAt(labels, node, x, y);
        if (ink && top < 0)
            top = y;
        else if (!ink && top >= 0) {
            // A run of up to thickness + 4 rows gives its middle: thickness 4 and ink on rows 47
            // to 50 give (46 + 50 + 1) >> 1 = 48. A longer run is skipped and the scan goes on
            // below it.
            if (top <= y + thickness + 4)
                return (y + top + 1) >> 1;
            top = -1;
        }
    }
    // A run still open at the window's lower end is measured as if it stopped there, under the
    // same length limit.
    if (top >= 0 && top <= lo - 1 + thickness + 4)
        return (lo + top) >> 1;
    return std::nullopt;
}

std::optional<int32_t> FindVerticalRunMiddle(
    const LabelMap& labels, const LineNode* node, int32_t x, int32_t lo, int32_t hi, int32_t thickness)
{
    if (hi < lo)
        return std::nullopt;
    // Only the lowest run of the window is considered; if its length does not fit, a higher one is
    // not tried.
    int32_t bottom = lo;
    while (bottom <= hi && !inkAt(labels, node, x, bottom))
        ++bottom;
    if (bottom > hi)
        return std::nullopt;
    int32_t top = bottom;
    while (top < hi && inkAt(labels, node, x, top + 1))
        ++top;
    // The allowed deviation is the window's height: rows 46 to 54 with thickness 4 accept a run
    // from 49 to 52, as 1 < 8, and return row 50.
    if (std::abs(top - bottom - thickness) < hi - lo)
        return (top + bottom) >> 1;
    return std::nullopt;
}
