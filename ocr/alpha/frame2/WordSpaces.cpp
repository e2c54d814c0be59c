/*
 * Turns a line's blank column runs into space nodes in two passes. The first projects the
 * component boxes onto columns, averages the blank runs and derives a lower and an upper gap limit
 * from that mean and W. The second walks neighbouring cells: width alone settles a gap outside the
 * two limits, the shapes on either side settle one between them. New nodes go into the same list
 * that is measured, so measuring must be finished before the first insertion.
 */
#include "ocr/alpha/frame2/WordSpaces.h"

#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

inline constexpr uint16_t kSpaceDistance = 4112;

// The two gaps of the line's words: at or below the first no space goes in, above the second one
// always does.
struct SpaceThresholds {
    int32_t noSpace;
    int32_t space;
    // Half of W, the limit for the gap after the line's first cell when W is 40 or more.
    int32_t half;
};

// The columns a word gap exceeds the letter gap by at least: three, but in small print (letters
// under 12 columns wide) three columns are half a letter, and word gaps there are a column narrower.
int32_t margin(int32_t W)
{
    return std::clamp(W / 4, 2, 3);
}

// A first guess T parts the gaps into small ones and middle ones up to 3 T, and the means of the
// two set the limits. With mean 6 and W 20, T is 31 / 3 = 10; if E is then 4 and F is 16 from two
// gaps, the lower limit is the midpoint 10 and the upper one 36 / 3 + 1 = 13.
SpaceThresholds thresholds(const LineGaps& gaps, int32_t W, bool italic)
{
    int32_t T = ScaledMeanGap(gaps.mean, W, {5, 3, 1, 1, 4});
    const int32_t D = W / 2;
    const auto count = static_cast<int32_t>(gaps.lengths.size());
    if (!UsesItalicGaps(gaps, italic)) {
        const GapMeans means = MeanGapSizes(gaps, T, 3 * T);
        const int32_t E = means.small;
        const int32_t F = means.middle;
        // With one kind of gap missing, both limits are T and no band is left between them: a gap
        // of T gets no space, one of T + 1 does.
        if (E == 0 || F == 0)
            return {T, T, D};
        // Where the small gaps are very tight, three times their mean is the limit instead of the
        // midpoint: E 2 and F 20 give 6, not 11.
        const int32_t g = 3 * E < (E + F) / 2 ? 3 * E : std::max({(E + F) / 2, E + margin(W), 3 * E / 2});
        const int32_t J = means.middleCount > 1 ? (E + 2 * F) / 3 + 1 : 3 * E;
        // Fairly even gaps, none reaching 2.4 times the mean, take half of W as the upper limit
        // when J falls short of it.
        if (2 * J < W && 5 * gaps.longest < 12 * gaps.mean && gaps.components < 2 * count && W < 12 * gaps.mean)
            T = D;
        else
            T = std::clamp(J, 2 * E, 4 * E);
        return {g, T, D};
    }
    const GapThresholds italicGaps = ItalicGapThresholds(T, W);
    return {italicGaps.noSpace, italicGaps.space, D};
}

} // namespace

LineGaps MeasureLineGaps(const LineNode* textLine)
{
    LineGaps gaps;
    const LineBox line = textLine->box;
    std::vector<int32_t> cover(static_cast<size_t>(std::max(line.width(), 0)), 0);
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++gaps.components;
        // A component that sticks out of the line's sides would index outside the column array, so
        // it covers nothing, though it has been counted.
        if (c->box.left < line.left || c->box.right > line.right)
            continue;
        for (int32_t x = c->box.left; x < c->box.right; ++x)
            ++cover[static_cast<size_t>(x - line.left)];
    }
    int64_t total = 0;
    int32_t run = 0;
    bool inked = false;
    for (const int32_t covered : cover) {
        if (covered == 0) {
            // Blank columns before the first ink are no gap; a run after the last ink is not
            // recorded either, since only a covered column closes a run.
            run += inked ? 1 : 0;
            continue;
        }
        if (run > 0) {
            total += run;
            gaps.longest = std::max(gaps.longest, run);
            if (gaps.lengths.size() < 256)
                gaps.lengths.push_back(run);
        }
        inked = true;
        run = 0;
    }
    gaps.mean = gaps.lengths.empty() ? 0 : static_cast<int32_t>(total / static_cast<int64_t>(gaps.lengths.size()));
    return gaps;
}

// Mean 3 and W 40 with the scale {5, 3, 1, 1, 4} give 16 / 3 = 5, which is below a quarter of W,
// so 10 is returned.
int32_t ScaledMeanGap(int32_t mean, int32_t W, GapScale scale)
{
    const int32_t base = (scale.num * mean + scale.round) / scale.den;
    return scale.floorDen * base < scale.floorNum * W ? scale.floorNum * W / scale.floorDen : base;
}

GapMeans MeanGapSizes(const LineGaps& gaps, int32_t small, int32_t middle, int32_t cap)
{
    int32_t smallSum = 0, smallCount = 0, middleSum = 0;
    GapMeans means;
    for (const int32_t g : gaps.lengths) {
        if (g <= small) {
            smallSum += g;
            ++smallCount;
        } else if (g <= middle) {
            middleSum += std::min(g, cap);
            ++means.middleCount;
        }
    }
    means.small = smallCount > 0 ? smallSum / smallCount + 1 : 0;
    means.middle = means.middleCount > 0 ? middleSum / means.middleCount : 0;
    return means;
}

bool UsesItalicGaps(const LineGaps& gaps, bool italic)
{
    return italic && gaps.components >= 2 * static_cast<int32_t>(gaps.lengths.size());
}

GapThresholds ItalicGapThresholds(int32_t base, int32_t W)
{
    const int32_t noSpace = 5 * (base / 2) < W ? (W + 2) / 5 : base / 2;
    const int32_t space = 9 * noSpace / 8;
    // Below 8 the added eighth is lost in the division, so one column keeps the limits apart: base
    // 10 and W 20 give 5 and 6.
    return {noSpace, space == noSpace ? space + 1 : space};
}

void DropOutlyingGap(LineGaps& gaps, int32_t W)
{
    const size_t found = gaps.lengths.size();
    if (found < 3)
        return;
    std::sort(gaps.lengths.begin(), gaps.lengths.end());
    const int32_t longest = gaps.lengths[found - 1];
    if (10 * longest > 15 * gaps.lengths[found - 2] && 10 * longest > 7 * W) {
        gaps.lengths.pop_back();
        gaps.longest = gaps.lengths.back();
    }
    int64_t sum = 0;
    for (const int32_t g : gaps.lengths)
        sum += g;
    // The divisor is the count before the removal: 3, 4 and 20 with W 20 lose the 20 and average 7
    // / 3 = 2.
    gaps.mean = static_cast<int32_t>(sum / static_cast<int64_t>(found));
}

LineNode* InsertSpaceNode(LineWorkArea& area, LineNode* textLine, LineNode* p, LineNode* q)
{
    const LineBox box {
        static_cast<int16_t>(p->box.right + 1), q->box.top, static_cast<int16_t>(q->box.left - 1), q->box.bottom};
    LineNode* space = InsertComponentNode(area, textLine, p, q, box, q->creationValue);
    if (space == nullptr)
        return nullptr;
    space->spaceFlag = 1;
    space->positionFlags = 0;
    space->result.count = 10;
    std::fill_n(space->result.candidates, space->result.count, uint16_t {0});
    std::fill_n(space->result.distances, space->result.count, kSpaceDistance);
    // A gap of one column leaves the box's right edge before its left one, so the width is taken
    // as at least 1.
    const size_t size = static_cast<size_t>(std::max(box.width(), 1)) * static_cast<size_t>(box.height());
    space->cellBitmap = new (std::nothrow) uint8_t[size]();
    // The node is already linked in, so it has to come out again for the line to be as it was.
    if (space->cellBitmap == nullptr) {
        RemoveComponentNode(area, space);
        return nullptr;
    }
    return space;
}

bool InsertWordSpaces(SecondFrameLinePass& pass, LineNode* textLine, int32_t W, bool italic)
{
    if (textLine->firstChild == nullptr)
        return true;
    const LineGaps gaps = MeasureLineGaps(textLine);
    const SpaceThresholds t = thresholds(gaps, W, italic);
    const SecondFrameConstants& module = pass.module.constants();
    auto context = [&](const LineNode* n) {
        const uint16_t cls = pass.firstClass(n);
        // A class outside the module's table has no character to look up and counts as neither
        // thin nor round.
        if (cls >= module.classes.size())
            return 0;
        const char16_t c = module.classes[cls];
        return module.spaceThinStrokes.find(c) != std::u16string_view::npos ? 2
            : module.spaceRoundShapes.find(c) != std::u16string_view::npos  ? 1
                                                                            : 0;
    };
    auto strokeLike = [&](const LineNode* n) {
        const int32_t w = n->box.width();
        const int32_t h = n->box.height();
        if (w >= W || h <= W)
            return false;
        return context(n) == 2 || (pass.reads(n, U'7') && 3 * w < h) || (italic && pass.reads(n, U'J') && 3 * w < h);
    };
    auto capital = [&](const LineNode* n) { return pass.kindOf(n) == kKindUpper; };
    int32_t rightmost = textLine->firstChild->box.right;
    // The cells since the last space, up to the one before the gap, and those of them that are
    // strokes or round shapes.
    int32_t n = 0;
    int32_t s = 0;
    LineNode* lastSpace = nullptr;
    for (LineNode* q = textLine->firstChild->next; q != nullptr; q = q->next) {
        LineNode* p = q->previous;
        ++n;
        s += context(p) != 0 ? 1 : 0;
        // The gap is measured from the furthest right edge so far, not from the previous cell's,
        // so a cell lying under a wide neighbour opens no false gap.
        const int32_t d = std::max(0, q->box.left - rightmost);
        rightmost = std::max<int32_t>(rightmost, q->box.right);
        if (d <= t.noSpace)
            continue;
        if (d <= t.space) {
            const bool afterSpace = n <= 1 && (lastSpace == nullptr || d <= lastSpace->box.width());
            // A weak first distance on the far side stands in for a thin or round shape when at
            // least half the cells since the last space are such shapes. Before a capital the gap
            // must also stay in the lower half of the band: with limits 10 and 13, up to 11.
            const bool stroke = strokeLike(p) && (context(q) != 0 || (q->result.distances[0] >= 1901 && 2 * s >= n))
                && (!capital(q) || 2 * d <= t.space + t.noSpace);
            const bool strokeAfter = strokeLike(q)
                && (context(p) != 0 || (p->result.distances[0] >= 2101 && 2 * s >= n))
                && (!capital(p) || 2 * d <= t.space + t.noSpace);
            const bool close = W >= 40 && (12 * d < 7 * t.space || (d < t.half && p == textLine->firstChild));
            // An undecided gap before the line's last cell gets no space, whatever the shapes.
            if (afterSpace || q->next == nullptr || stroke || strokeAfter || close)
                continue;
        }
        LineNode* space = InsertSpaceNode(pass.area, textLine, p, q);
        if (space == nullptr)
            return false;
        // A single cell between two spaces joins the word before it when the earlier space is
        // narrow. The removed node lies before p, so the walk from q goes on undisturbed.
        if (n <= 1 && lastSpace != nullptr && lastSpace->box.width() <= t.space)
            RemoveComponentNode(pass.area, lastSpace);
        lastSpace = space;
        n = 0;
        s = 0;
    }
    // Set only after a full walk; an empty line or a failed insertion leaves the earlier threshold
    // in place.
    pass.spaceThreshold = t.noSpace;
    return true;
}
