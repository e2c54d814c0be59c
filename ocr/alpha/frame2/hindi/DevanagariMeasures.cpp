/*
 * Takes stroke, headline and body measures from a line's linked components and label map, keeping
 * the per-component ones in each node's devanagari fields. Marking the main components comes
 * first, because the thickness, stem and body passes skip the others; the headline estimate then
 * fills the per-column ink rows that the component thickness reads. Body height uses those
 * thicknesses to pass over flat pieces and in turn bounds which headlines survive, while alignment
 * compares only components that still have rows. Rows grow upwards, so a box's top is its larger
 * row.
 */
#include "ocr/alpha/frame2/hindi/DevanagariMeasures.h"

#include "ocr/alpha/frame2/hindi/HindiHeadlines.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

bool isMain(const LineNode* node)
{
    return node->devanagari.pieceKind == 1;
}

// A point outside the map counts as no ink, and so does ink carrying another component's label,
// even inside this node's box.
bool inkAt(const LabelMap& labels, const LineNode* node, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < labels.width && y < labels.height && labels.at(x, y) == node->labelId;
}

// The first index in [from, to] with the highest count (the first of equals, `from` when all are 0).
int32_t mostCounted(const std::vector<int32_t>& counts, int32_t from, int32_t to)
{
    int32_t best = from;
    for (int32_t i = from; i <= to && i < static_cast<int32_t>(counts.size()); ++i) {
        if (counts[static_cast<size_t>(i)] > counts[static_cast<size_t>(best)])
            best = i;
    }
    return best;
}

// An index outside the counts reads as 0, which covers mostCounted handing back a `from` that lies
// beyond the end.
int32_t countAt(const std::vector<int32_t>& counts, int32_t i)
{
    return i >= 0 && i < static_cast<int32_t>(counts.size()) ? counts[static_cast<size_t>(i)] : 0;
}

// Counts the extents of the thin columns whose middle lies at or above row floor.
void countThinColumns(
    const LineNode* node, int32_t floorRow, int32_t below, int32_t withOne, std::vector<int32_t>& counts)
{
    const DevanagariFields& d = node->devanagari;
    for (size_t c = 0; c < d.topRows.size(); ++c) {
        // Rows 50 down to 46 give an extent of 5 with withOne 1 (the pixels of a solid column) and
        // 4 with withOne 0 (the distance between the end rows).
        const int32_t extent = d.topRows[c] - d.bottomRows[c] + withOne;
        if ((d.topRows[c] + d.bottomRows[c]) / 2 >= floorRow && extent < below && extent >= 0
            && extent < static_cast<int32_t>(counts.size()))
            ++counts[static_cast<size_t>(extent)];
    }
}

// The thickness must be sure before it shapes a component; a stroke of 2 pixels is too thin to be
// told from noise.
void settleThickness(LineNode* node, int32_t lineThickness)
{
    DevanagariFields& d = node->devanagari;
    if (d.strokeThickness <= 2) {
        // Clearing the kind also takes the component out of the stem width and body height passes,
        // which test isMain.
        d.pieceKind = 0;
        d.strokeThickness = 0;
    } else if (d.strokeThickness > 2 * lineThickness) {
        // With a line thickness of 5, a component at 10 keeps its value and one at 11 is set to 5.
        d.strokeThickness = static_cast<uint16_t>(lineThickness);
    }
}

// The rows must not be empty here or in firstRow and lastRow; callers test for that or come
// through withHeadline.
int32_t headlineMiddle(const LineNode* node)
{
    const std::vector<uint16_t>& rows = node->devanagari.headlineRows;
    return (rows.front() + rows.back()) / 2;
}

// The given node itself is returned when it has rows, so callers looking for a neighbour pass in
// the next or previous node. Null means the list ended first.
LineNode* withHeadline(LineNode* node, bool forward)
{
    while (node != nullptr && node->devanagari.headlineRows.empty())
        node = forward ? node->next : node->previous;
    return node;
}

int32_t firstRow(const LineNode* node)
{
    return node->devanagari.headlineRows.front();
}

int32_t lastRow(const LineNode* node)
{
    return node->devanagari.headlineRows.back();
}

} // namespace

void MarkMainComponents(LineNode* textLine)
{
    int64_t heights = 0;
    int64_t n = 0;
    for (const LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        heights += node->box.height();
        ++n;
    }
    if (n == 0)
        return;
    // The mean keeps 16 fractional bits so that small heights are not rounded away. Heights 40, 40
    // and 10 give a mean of 30 and a limit of 16.5, so the piece of height 10 is minor unless it
    // is at least 60 wide.
    const int64_t mean = heights * 65536 / n;
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        const bool minor
            = int64_t {node->box.height()} * 65536 < mean * 55 / 100 && int64_t {node->box.width()} * 65536 < 2 * mean;
        node->devanagari.pieceKind = minor ? 0 : 1;
    }
}

int32_t EstimateHeadlineThickness(const LabelMap& labels, LineNode* textLine)
{
    const int32_t lineHeight = textLine->box.height();
    std::vector<int32_t> counts(static_cast<size_t>(lineHeight) + 1, 0);
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        // Both counts below and MeasureComponentThickness read topRows and bottomRows, so this has
        // to run before them.
        if (isMain(node))
            MeasureInkRows(labels, node);
    }
    for (const LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        const int32_t h = node->box.height();
        // A component 40 high with its bottom at row 100 must be at least 21 wide; it then adds
        // the columns centred at row 116 or higher whose extent is at most 9.
        if (isMain(node) && 2 * node->box.width() > h)
            countThinColumns(node, node->box.bottom + h * 40 / 100, h / 4, 1, counts);
    }
    if (lineHeight > 1) {
        const int32_t t = mostCounted(counts, 1, lineHeight - 1);
        // The winning extent needs at least 20 columns behind it; with fewer, the count starts
        // again from the runs.
        if (countAt(counts, t) >= 20)
            return t;
    }
    // Too few thin columns: the runs under the components' tops tell the thickness.
    std::fill(counts.begin(), counts.end(), 0);
    for (const LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        if (!isMain(node))
            continue;
        const DevanagariFields& d = node->devanagari;
        const int32_t q = node->box.height() / 4;
        const int32_t middle = (node->box.top + node->box.bottom) / 2;
        for (size_t c = 0; c < d.topRows.size(); ++c) {
            const int32_t x = node->box.left + static_cast<int32_t>(c);
            // The walk down from the top ink ends at the middle of the box at the latest, so a
            // long vertical stroke gives a long run, which the quarter-height limit then rejects.
            const int32_t stop = std::max<int32_t>(d.bottomRows[c], middle);
            int32_t o = d.topRows[c];
            while (o > stop && inkAt(labels, node, x, o))
                --o;
            const int32_t run = d.topRows[c] - o;
            if (run > 0 && run < q && run < static_cast<int32_t>(counts.size()))
                ++counts[static_cast<size_t>(run)];
        }
    }
    if (lineHeight <= 1)
        return 0;
    const int32_t t = mostCounted(counts, 1, lineHeight - 1);
    // mostCounted answers 1 when nothing was counted, so the count itself must be checked before
    // the answer is believed.
    return countAt(counts, t) > 0 ? t : 0;
}

void MeasureComponentThickness(const LabelMap& labels, LineNode* textLine, int32_t lineThickness)
{
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        if (!isMain(node))
            continue;
        DevanagariFields& d = node->devanagari;
        const int32_t h = node->box.height();
        std::vector<int32_t> counts(static_cast<size_t>(h), 0);
        countThinColumns(node, node->box.bottom + 3 * h / 10, h / 4, 0, counts);
        if (h > 3) {
            // The search starts at 3, so 3 is also the answer when no column qualified. The value
            // is stored before its support is tested and stays in place if the label measure below
            // is not needed.
            const int32_t t = mostCounted(counts, 3, h - 1);
            d.strokeThickness = static_cast<uint16_t>(t);
            if (countAt(counts, t) > 4) {
                settleThickness(node, lineThickness);
                continue;
            }
        }
        // Weakly supported values are measured again only when they look too thin on a large
        // component: with a line thickness of 10, a value of 3 on a piece more than 40 wide and
        // high.
        if (d.strokeThickness < lineThickness / 2 && h > 4 * lineThickness && node->box.width() > 4 * lineThickness)
            MeasureStrokeThicknessInLabels(labels, node);
        settleThickness(node, lineThickness);
    }
}

void MeasureStemWidths(const LabelMap& labels, LineNode* textLine)
{
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        if (!isMain(node))
            continue;
        const LineBox& box = node->box;
        std::vector<int32_t> counts(static_cast<size_t>(box.width()) + 1, 0);
        for (int32_t y = box.bottom; y <= box.top; ++y) {
            int32_t x = box.left;
            while (x <= box.right && !inkAt(labels, node, x, y))
                ++x;
            int32_t run = 0;
            while (x <= box.right && inkAt(labels, node, x, y)) {
                ++run;
                ++x;
            }
            // A row without ink of this label is counted as run 0, an index the counts have room
            // for because they hold width + 1 entries.
            ++counts[static_cast<size_t>(run)];
        }
        int32_t stem = 0;
        for (int32_t run = 1; run < static_cast<int32_t>(counts.size()); ++run) {
            // Going upwards with >= lets the longer run win a tie: 10 rows of run 4 and 10 rows of
            // run 5 give 5.
            if (counts[static_cast<size_t>(run)] > 0
                && counts[static_cast<size_t>(run)] >= counts[static_cast<size_t>(stem)])
                stem = run;
        }
        node->devanagari.stemWidth = static_cast<uint16_t>(stem);
    }
}

int32_t MeasureBodyHeight(const LineNode* textLine, int32_t lineThickness)
{
    std::vector<uint16_t> values;
    for (const LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        // A piece hardly higher than three strokes, such as a lone bar, would pull the body height
        // down.
        if (!isMain(node) || node->box.height() - 1 <= 3 * node->devanagari.strokeThickness)
            continue;
        const int32_t value
            = node->devanagari.headlineRows.empty() ? node->box.height() : headlineMiddle(node) - node->box.bottom;
        // A negative height would wrap to a huge value in uint16_t, so it is raised to 0 first.
        values.push_back(static_cast<uint16_t>(std::max(value, 0)));
    }
    std::sort(values.begin(), values.end(), [](uint16_t a, uint16_t b) { return CompareUint16Ascending(a, b) < 0; });
    size_t bestFirst = 0;
    size_t bestCount = 0;
    for (size_t first = 0, end = 0; first < values.size(); ++first) {
        end = std::max(end, first);
        // The values are sorted, so the end of the group never has to move back. With thickness 2,
        // the values 30, 31, 40, 41, 42 form the groups 30 to 31 and 40 to 42; the second is
        // larger and gives 41.
        while (end < values.size() && values[end] <= values[first] + 2 * lineThickness)
            ++end;
        // Of equally large groups the lower one stays, since a later group must be strictly
        // larger.
        if (end - first > bestCount) {
            bestFirst = first;
            bestCount = end - first;
        }
    }
    if (bestCount == 0)
        return 0;
    int64_t sum = 0;
    for (size_t i = bestFirst; i < bestFirst + bestCount; ++i)
        sum += values[i];
    return static_cast<int32_t>(sum / static_cast<int64_t>(bestCount));
}

void DropImplausibleHeadlines(LineNode* textLine, int32_t body)
{
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        // With a body of 30, spans from 20 to 75 keep their rows. With a body of 0, any span above
        // 0 loses them.
        const int32_t span = node->box.top - node->box.bottom;
        if (span < 2 * body / 3 || span > 5 * body / 2)
            node->devanagari.headlineRows.clear();
    }
}

void AlignHeadlines(LineNode* textLine, int32_t lineThickness)
{
    // One and a half thicknesses are tolerated: at thickness 4 a step of 6 rows still agrees and 7
    // is far.
    const int32_t d = lineThickness + lineThickness / 2;
    auto far = [d](int32_t a, int32_t b) { return std::abs(a - b) > d; };
    // Rows are corrected from the start of the list onwards, so a headline already set here serves
    // as the previous neighbour of the next one.
    for (LineNode* n = withHeadline(textLine->firstChild, true); n != nullptr; n = withHeadline(n->next, true)) {
        LineNode* p = withHeadline(n->previous, false);
        LineNode* q = withHeadline(n->next, true);
        std::optional<int32_t> value;
        if (p != nullptr && q != nullptr) {
            // The facing ends are compared. At thickness 4, neighbours ending at 50 and starting
            // at 52 agree, so a headline at 60 between them is far from both and moves to 51.
            if (!far(firstRow(q), lastRow(p)) && far(firstRow(q), lastRow(n)) && far(lastRow(p), firstRow(n)))
                value = (lastRow(p) + firstRow(q)) / 2;
        } else if (q != nullptr) {
            LineNode* r = withHeadline(q->next, true);
            // The first headline has neighbours on one side only, so the next two must agree with
            // each other before it follows them; the last one is treated the same way. A line with
            // fewer than three headlines is therefore left unchanged.
            if (r != nullptr && !far(firstRow(r), lastRow(q)) && far(firstRow(q), lastRow(n)))
                value = firstRow(q);
        } else if (p != nullptr) {
            LineNode* o = withHeadline(p->previous, false);
            if (o != nullptr && !far(firstRow(p), lastRow(o)) && far(lastRow(p), firstRow(n)))
                value = lastRow(p);
        }
        // A row above the component's own box is not taken over.
        if (value && *value <= n->box.top)
            std::fill(
                n->devanagari.headlineRows.begin(), n->devanagari.headlineRows.end(), static_cast<uint16_t>(*value));
    }
}
