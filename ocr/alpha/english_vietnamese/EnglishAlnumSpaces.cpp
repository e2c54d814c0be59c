/*
 * Puts space cells into the first text line where the empty columns between its cells are wide
 * enough. The widths of the empty runs give two limits: a gap up to the lower one is never a
 * space, one above the upper always is, and one between them becomes a space unless its neighbours
 * speak against it. The upper limit is also left in the pass as its space threshold. The walk goes
 * left to right and remembers the last space and the cells since, because a later gap can remove
 * the space before it.
 */
#include "ocr/alpha/english_vietnamese/EnglishAlnumSpaces.h"

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr size_t kMostRuns = 256;

// The widths of the empty column runs between the columns the line's cells cover (each its left
// column to its right column - 1); the run that reaches the line's end is none of them.
std::vector<int32_t> emptyRuns(const LineNode* textLine)
{
    const int32_t left = textLine->box.left;
    const int32_t width = textLine->box.width();
    std::vector<uint8_t> covered(static_cast<size_t>(std::max(width, 0)), 0);
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        // Cells are clipped to the line's box, so one that sticks out cannot write outside the
        // vector.
        for (int32_t x = std::max<int32_t>(c->box.left, left); x < std::min<int32_t>(c->box.right, left + width); ++x)
            covered[static_cast<size_t>(x - left)] = 1;
    }
    std::vector<int32_t> runs;
    int32_t run = 0;
    bool seen = false;
    for (const uint8_t c : covered) {
        if (c == 0) {
            ++run;
            continue;
        }
        // The seen flag keeps the left margin out. With columns 0 to 9 and 14 to 19 covered, the
        // only run is 4.
        if (seen && run > 0 && runs.size() < kMostRuns)
            runs.push_back(run);
        seen = true;
        run = 0;
    }
    return runs;
}

} // namespace

AlnumSpaceGaps MeasureAlnumSpaceGaps(const int32_t* runs, int32_t count, int32_t components, int32_t W, bool italic)
{
    int64_t total = 0;
    int32_t largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        total += runs[i];
        largest = std::max(largest, runs[i]);
    }
    const auto mean = count > 0 ? static_cast<int32_t>(total / count) : 0;
    AlnumSpaceGaps gaps;
    int32_t& A = gaps.least;
    int32_t& g = gaps.sure;
    A = std::max((5 * mean + 1) / 3, W / 4);
    // Half as many runs as cells, or fewer, means that slanted letters overlap in their columns,
    // so the lower limit is halved but held near a fifth of W. With A 10 and W 40 it falls to 5,
    // rises to 8, and the upper limit becomes 9. The A + 1 keeps the two apart when A is below 8.
    if (components >= 2 * count && italic) {
        A /= 2;
        if (5 * A < W)
            A = (W + 2) / 5;
        g = std::max(A * 9 / 8, A + 1);
        return gaps;
    }
    int64_t smallSum = 0;
    int32_t smallCount = 0;
    int64_t mediumSum = 0;
    int32_t mediumCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (runs[i] <= A) {
            smallSum += runs[i];
            ++smallCount;
        } else if (runs[i] <= 3 * A) {
            mediumSum += runs[i];
            ++mediumCount;
        }
    }
    const int32_t g0 = smallCount > 0 ? static_cast<int32_t>(smallSum / smallCount) + 1 : 0;
    const int32_t D = mediumCount > 0 ? static_cast<int32_t>(mediumSum / mediumCount) : 0;
    // Without both a narrow and a middling group there is nothing to set apart; equal limits leave
    // no doubtful zone.
    if (g0 == 0 || D == 0) {
        g = A;
        return gaps;
    }
    // Runs 2, 3, 2, 3, 18, 20 with W 40 have mean 8 and a first A of 13, so g0 is 3 and D is 19.
    // The middle, 11, exceeds 3 * g0, which makes A 9. G is 14, but the cap of 4 * g0 brings the
    // upper limit to 12.
    const int32_t middle = (g0 + D) / 2;
    A = middle > 3 * g0 ? 3 * g0 : std::max(std::max(middle, g0 + 3), 3 * g0 / 2);
    const int32_t G = mediumCount >= 2 ? (g0 + 2 * D) / 3 + 1 : 3 * g0;
    if (2 * G < W && W < 12 * mean && components < 2 * count && 5 * largest < 12 * mean)
        g = W / 2;
    else
        g = G < 2 * g0 ? 2 * g0 : std::min(G, 4 * g0);
    return gaps;
}

bool InsertAlnumWordSpaces(FirstFrameLinePass& pass, int32_t W)
{
    LineNode* textLine = FirstTextLine(pass.area);
    if (textLine == nullptr || textLine->firstChild == nullptr)
        return true;
    int32_t components = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next)
        ++components;
    const std::vector<int32_t> runs = emptyRuns(textLine);
    const AlnumSpaceGaps gaps
        = MeasureAlnumSpaceGaps(runs.data(), static_cast<int32_t>(runs.size()), components, W, pass.italic);
    const int32_t A = gaps.least;
    const int32_t g = gaps.sure;
    pass.spaceThreshold = g;
    const ClassTables& tables = pass.tables;
    auto digitLike = [&](const LineNode* c) { return pass.isOneOf(FirstClass(c), U"loIO0123456789"); };
    auto capital = [&](const LineNode* c) {
        const uint16_t cls = FirstClass(c);
        return cls < tables.kinds.size() && tables.kinds[cls] == kKindUpper;
    };
    // A thin stroke leaves more empty columns around it than a full digit, so a gap beside it is
    // weaker evidence of a space. "7", and "J" in italics, count only when more than three times
    // as tall as wide.
    auto thinBar = [&](const LineNode* c) {
        const int32_t w = c->box.width();
        const int32_t h = c->box.height();
        const uint16_t cls = FirstClass(c);
        return w < W && h > W
            && (pass.isOneOf(cls, U"lI1")
                || ((pass.is(cls, U'7') || (pass.italic && pass.is(cls, U'J'))) && 3 * w < h));
    };
    int32_t maxRight = textLine->firstChild->box.right;
    int32_t since = 1; // cells since the last space, the current one counted
    int32_t digitsSince = digitLike(textLine->firstChild) ? 1 : 0;
    LineNode* lastSpace = nullptr;
    for (LineNode* r = textLine->firstChild->next; r != nullptr; r = r->next) {
        LineNode* p = r->previous;
        ++since;
        digitsSince += digitLike(r) ? 1 : 0;
        // Measured from the furthest right edge so far, since an earlier cell may reach beyond the
        // one directly before.
        const int32_t e = std::max(0, r->box.left - maxRight);
        maxRight = std::max<int32_t>(maxRight, r->box.right);
        if (e <= A)
            continue;
        // Among mostly digits, a badly read neighbour of a thin bar is taken for a digit too.
        const bool mostlyDigits = 2 * digitsSince >= since;
        const bool barBefore = thinBar(p) && (digitLike(r) || (r->result.distances[0] >= 1901 && mostlyDigits));
        const bool barAfter = thinBar(r) && (digitLike(p) || (p->result.distances[0] >= 2101 && mostlyDigits));
        const bool wide = 2 * e > A + g;
        // After a space, since is 1 when a single cell stands between that space and this gap;
        // such a gap must then be wider than the last space. A bar beside a digit holds the gap
        // back unless the cell across is a capital and the gap exceeds the middle of the two
        // limits.
        const bool held = (since == 1 && (lastSpace == nullptr || e <= lastSpace->box.width())) || r->next == nullptr
            || (barBefore && !(capital(r) && wide)) || (barAfter && !(capital(p) && wide))
            || (W >= 40 && (12 * e < 7 * g || (p == textLine->firstChild && e < W / 2)));
        if (e <= g && held)
            continue;
        const LineBox box {
            static_cast<int16_t>(p->box.right + 1), r->box.top, static_cast<int16_t>(r->box.left - 1), r->box.bottom};
        LineNode* space = InsertComponentNode(pass.area, textLine, p, r, box, r->creationValue);
        if (space == nullptr)
            return false;
        MakeSpaceNode(space);
        space->positionFlags = 0;
        // A gap of a single column gives a box less than one wide, hence the minimum of 1.
        const size_t size = static_cast<size_t>(std::max(box.width(), 1)) * static_cast<size_t>(box.height());
        space->cellBitmap = new (std::nothrow) uint8_t[size];
        if (space->cellBitmap == nullptr)
            return false;
        std::fill_n(space->cellBitmap, size, uint8_t {255});
        // A lone mark between two spaces keeps only the wider; a one-letter word keeps both.
        const uint16_t lone = FirstClass(p);
        // The earlier space is removed before lastSpace moves on to the new one, so the pointer to
        // the removed node is not used again.
        const bool letter = lone < tables.kinds.size() && (tables.kinds[lone] & 1) != 0;
        if (since == 1 && lastSpace != nullptr && lastSpace->box.width() <= g && !letter)
            RemoveComponentNode(pass.area, lastSpace);
        lastSpace = space;
        since = 0;
        digitsSince = 0;
    }
    return true;
}
