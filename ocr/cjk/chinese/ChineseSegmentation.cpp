/*
 * Turns the boxes of a line into segments by their sizes and spacing. MeasureChineseLineBoxes has
 * to run first, since it fills the sizes, gaps, flags, estimates and box count in the work record
 * that the cutting reads. BuildChineseSegmentPath gives the boxes marks from gap, width and raised
 * position and leaves the grouping to CutLineByMarks. ChooseChineseSegmentScale hands that cut and
 * the reading of a segment to the shared scale choice as callbacks.
 */
#include "ocr/cjk/chinese/ChineseSegmentation.h"

#include "ocr/cjk/chinese/ChineseSegmentReading.h"
#include "ocr/cjk/common/CharNodes.h"
#include "ocr/cjk/common/CjkSegmentCuts.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The gap after the last box: nothing follows, so nothing joins it.
constexpr int32_t kSureBreak = std::numeric_limits<int16_t>::max();

namespace Mark = PieceMark;

// Coordinates grow upwards and the limits are fractions of the neighbour's height. For a neighbour
// from 0 to 29, h is 30, t 10 and q 7: a bottom above 19 is raised, a top below 10 lowered, and a
// box strictly between 7 and 22 inside. Raised rules out lowered, but a thin box from 20 to 21 is
// both raised and inside.
uint16_t positionFlags(PageBox box, PageBox neighbour, uint16_t raised, uint16_t lowered, uint16_t inside)
{
    const int32_t h = neighbour.top - neighbour.bottom + 1;
    const int32_t t = h / 3;
    const int32_t q = h / 4;
    uint16_t flags = 0;
    if (neighbour.top - t < box.bottom)
        flags |= raised;
    else if (neighbour.bottom + t > box.top)
        flags |= lowered;
    if (neighbour.bottom + q < box.bottom && neighbour.top - q > box.top)
        flags |= inside;
    return flags;
}

} // namespace

// Widths 4, 20, 22, 40 and 42 without flags have the mean 25; 4 is left out as tiny, the rest
// average 31, and TwoGroupEstimate gets 20 and 22 as the low group, 40 and 42 as the high one.
SizeEstimate EstimateChineseTypicalSizes(
    std::span<const int32_t> values, std::span<const uint16_t> flags, SizeKind kind)
{
    const size_t count = std::min(values.size(), flags.size());
    if (count == 0)
        return {};
    const uint16_t mask = kind == SizeKind::Widths ? 0x0003 : kind == SizeKind::Heights ? 0x0070 : 0;
    const int32_t smallLimit = kind == SizeKind::Gaps ? 0 : 10;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += values[i];
    const int64_t mean = sum / static_cast<int64_t>(count);
    enum Group : uint8_t { Small, Big, Masked, Rest };
    std::vector<Group> groups(count);
    int64_t excludedSum = 0;
    int64_t excluded = 0;
    for (size_t i = 0; i < count; ++i) {
        groups[i] = values[i] <= smallLimit ? Small
            : values[i] >= 3 * mean         ? Big
            : (flags[i] & mask) != 0        ? Masked
                                            : Rest;
        if (groups[i] != Rest) {
            excludedSum += values[i];
            ++excluded;
        }
    }
    const int64_t rest = static_cast<int64_t>(count) - excluded;
    // When every value is left out, the plain mean is used and both groups stay empty; this also
    // avoids a division by zero.
    const float average = rest > 0 ? static_cast<float>(sum - excludedSum) / static_cast<float>(rest)
                                   : static_cast<float>(sum) / static_cast<float>(count);
    const auto split = static_cast<int32_t>(average);
    int64_t lowSum = 0, lowCount = 0, highSum = 0, highCount = 0;
    for (size_t i = 0; i < count; ++i) {
        if (groups[i] != Rest)
            continue;
        if (values[i] > split) {
            highSum += values[i];
            ++highCount;
        } else {
            lowSum += values[i];
            ++lowCount;
        }
    }
    return TwoGroupEstimate(average, lowSum, lowCount, highSum, highCount);
}

int16_t MeasureChineseLineBoxes(const PageNode* line, int direction, ChineseLineWork& work)
{
    std::vector<PageBox> boxes;
    if (!MeasureLineBoxSizes(line, kMaxChineseLineBoxes, work, boxes))
        return static_cast<int16_t>(kMaxChineseLineBoxes + 1);
    const auto n = static_cast<int32_t>(boxes.size());
    for (int32_t i = 0; i < n; ++i) {
        const PageBox box = boxes[static_cast<size_t>(i)];
        uint16_t& flags = work.boxFlags[static_cast<size_t>(i)];
        // Side A is the next box for direction 1 and the previous one otherwise; a box at either
        // end of the line has one neighbour and keeps the other side's flags unset.
        const int32_t a = direction == 1 ? i + 1 : i - 1;
        const int32_t b = direction == 1 ? i - 1 : i + 1;
        using namespace ChineseBoxFlag;
        if (a >= 0 && a < n)
            flags |= positionFlags(box, boxes[static_cast<size_t>(a)], RaisedA, LoweredA, InsideA);
        if (b >= 0 && b < n)
            flags |= positionFlags(box, boxes[static_cast<size_t>(b)], RaisedB, LoweredB, InsideB);
    }
    work.heightEstimate = EstimateChineseTypicalSizes(work.heights, work.boxFlags, SizeKind::Heights);
    work.widthEstimate = EstimateChineseTypicalSizes(work.widths, work.boxFlags, SizeKind::Widths);
    const std::vector<int32_t> gaps(work.gaps.begin(), work.gaps.end());
    work.gapEstimate = EstimateChineseTypicalSizes(
        gaps, std::span<const uint16_t>(work.boxFlags).first(gaps.size()), SizeKind::Gaps);
    if (work.gapEstimate.secondary >= 25 && work.heightEstimate.primary >= 50 && n <= 9)
        work.gapEstimate = {work.gapEstimate.secondary, 0};
    // This test sees the gap estimate as changed just above: with five boxes and height 60, gaps
    // {12, 34} have become {34, 0}, which passes the limit of 30.
    if (n <= 6 && work.gapEstimate.primary > 30 && work.widthEstimate.secondary > work.widthEstimate.primary
        && work.heightEstimate.secondary == 0)
        work.widthEstimate = {work.widthEstimate.secondary, 0};
    work.boxCount = static_cast<int16_t>(n);
    return static_cast<int16_t>(n);
}

// Needs the measured work record. With gap 10 and width 40 the limits are about 13, 7 and 32: a
// gap of 15 breaks, a gap of 5 joins, and a gap of 10 leaves the choice to the widths. Box 0 keeps
// mark 0 and so opens piece 0.
int16_t BuildChineseSegmentPath(ChineseLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    float width, float height, float gap)
{
    const int32_t n = work.boxCount;
    const int32_t t13 = TenthsOf(gap, 13);
    const int32_t t7 = TenthsOf(gap, 7);
    const int32_t tw = TenthsOf(width, 8);
    auto gapAfter = [&](int32_t j) -> int32_t { return j + 1 < n ? work.gaps[static_cast<size_t>(j)] : kSureBreak; };
    auto widthOf = [&](int32_t j) { return work.widths[static_cast<size_t>(j)]; };

    std::vector<uint16_t> marks(static_cast<size_t>(n), 0);
    uint16_t piece = 0;
    for (int32_t j = 1; j < n; ++j) {
        const int32_t before = work.gaps[static_cast<size_t>(j - 1)];
        const int32_t after = gapAfter(j);
        const uint16_t flags = work.boxFlags[static_cast<size_t>(j)];
        uint16_t mark = 0;
        // The raised cases come before the gap limits, so a raised mark almost touching its
        // neighbour is settled by its position and not by the typical gap.
        if ((flags & ChineseBoxFlag::RaisedA) != 0 && before <= 2) {
            mark = piece | Mark::Joins;
        } else if ((flags & ChineseBoxFlag::RaisedB) != 0 && after <= 2) {
            mark = ++piece | Mark::Doubtful;
        } else if (before >= t13) {
            mark = static_cast<uint16_t>(++piece | Mark::Break | (widthOf(j) < tw ? Mark::Doubtful : 0));
        } else if (before < t7) {
            mark = piece | Mark::Joins;
        } else if (widthOf(j) >= tw) {
            mark = ++piece;
        } else if ((marks[static_cast<size_t>(j - 1)] & Mark::Doubtful) == 0) {
            // A narrow box after an undecided gap opens a doubtful piece of its own. If the box
            // before it was doubtful already, the following cases look ahead to the next gap and
            // width instead.
            mark = ++piece | Mark::Doubtful;
        } else if (j == n - 1) {
            // Taking the last box out here keeps widthOf(j + 1) below within the line.
            mark = piece | Mark::Joins;
        } else if (after >= t13) {
            mark = piece | Mark::Joins;
        } else if (after < t7) {
            mark = piece | Mark::Doubtful;
        } else if (widthOf(j + 1) >= tw) {
            mark = piece | Mark::Joins;
        } else if (before <= after) {
            mark = piece | Mark::Joins | Mark::Doubtful;
        } else {
            mark = piece | Mark::Doubtful;
        }
        piece &= Mark::Piece;
        marks[static_cast<size_t>(j)] = mark;
    }

    PieceCutRules rules;
    rules.doubtfulCloses = false;
    rules.gapAfter = [&work](int32_t i) { return static_cast<int32_t>(work.gaps[static_cast<size_t>(i)]); };
    rules.joinMayClose = [](int32_t) { return true; };
    return CutLineByMarks(work, states, path, marks, width, height, rules);
}

int ChooseChineseSegmentScale(ChineseLineWork& work)
{
    // The segments are read with 0 as previous code, not with a neighbour's reading, and with
    // their score, by which cuts can be compared. The segment count of the cut is not needed here.
    return ChooseCjkSegmentScale(
        work,
        [&work](std::vector<uint16_t>& states, std::vector<int32_t>& path, float width, float height, float gap) {
            BuildChineseSegmentPath(work, states, path, width, height, gap);
        },
        [&work](int32_t index, int32_t size) { ClassifyChineseSegment(work, index, size, 0, true); });
}
