/*
 * Turns the measured boxes of a Japanese line into candidate characters, working from sizes and
 * gaps before anything is read. Measuring fills the work record with sizes, flags and three
 * estimates; cutting then gives each box a mark against those estimates and hands the marks to the
 * shared cutter. The scale choice runs that cut through a callback and has segments read for their
 * scores. All stages share the work record, so the boxes must be measured before any cut.
 */
#include "ocr/cjk/japanese/JapaneseSegmentation.h"

#include "ocr/cjk/common/CjkSegmentCuts.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"

#include <cstdlib>

namespace {

namespace Mark = PieceMark;

// Y grows upwards here and the first matching test wins. With a neighbour from bottom 0 to top 39,
// q is 10: a bottom above 29 is Raised, a top below 10 is Lowered, and a box strictly between 10
// and 29 is Inside.
uint16_t positionFlags(PageBox box, PageBox neighbour)
{
    const int32_t q = (std::abs(neighbour.top - neighbour.bottom) + 1) / 4;
    if (neighbour.top - q < box.bottom)
        return JapaneseBoxFlag::Raised;
    if (neighbour.bottom + q > box.top)
        return JapaneseBoxFlag::Lowered;
    if (neighbour.bottom + q < box.bottom && neighbour.top - q > box.top)
        return JapaneseBoxFlag::Inside;
    return 0;
}

} // namespace

SizeEstimate EstimateJapaneseTypicalSizes(std::span<const int32_t> values, bool gapMode)
{
    // Without this return both counts would be 0 and the average below would divide by zero.
    if (values.empty())
        return {};
    const int32_t smallLimit = gapMode ? 0 : 5;
    int64_t bigSum = 0, smallSum = 0, smallCount = 0;
    for (const int32_t v : values) {
        if (v <= smallLimit) {
            smallSum += v;
            ++smallCount;
        } else {
            bigSum += v;
        }
    }
    const auto m = static_cast<int64_t>(values.size()) - smallCount;
    const float average = m > 0 ? static_cast<float>(bigSum - smallSum) / static_cast<float>(m)
                                : static_cast<float>(smallSum) / static_cast<float>(smallCount);
    // The fraction is cut off and a value equal to the split falls in the low group: 10, 10, 30,
    // 30 split at 20 into sums 20 and 60, two values each.
    const auto split = static_cast<int32_t>(average);
    int64_t lowSum = 0, lowCount = 0, highSum = 0, highCount = 0;
    for (const int32_t v : values) {
        if (v > split) {
            highSum += v;
            ++highCount;
        } else {
            lowSum += v;
            ++lowCount;
        }
    }
    if (smallCount > 0) {
        lowSum -= smallSum;
        lowCount -= smallCount;
    }
    return TwoGroupEstimate(average, lowSum, lowCount, highSum, highCount);
}

int16_t MeasureJapaneseLineBoxes(const PageNode* line, int direction, JapaneseLineWork& work)
{
    std::vector<PageBox> boxes;
    // On too many boxes the work record is left untouched; the count one past the limit is the
    // only signal.
    if (!CollectLineBoxes(line, kMaxJapaneseLineBoxes, boxes))
        return static_cast<int16_t>(kMaxJapaneseLineBoxes + 1);
    return MeasureJapaneseBoxes(boxes, direction, work);
}

int16_t MeasureJapaneseBoxes(const std::vector<PageBox>& boxes, int direction, JapaneseLineWork& work)
{
    // Must run first: the loop below adds position flags to the entries in boxFlags, and the
    // estimates read the sizes and gaps.
    MeasureBoxSizes(boxes, work);
    const auto n = static_cast<int32_t>(boxes.size());
    for (int32_t i = 0; i < n; ++i) {
        // The box at the end that has no such neighbour gets no position flag.
        const int32_t neighbour = direction == 1 ? i + 1 : i - 1;
        if (neighbour >= 0 && neighbour < n)
            work.boxFlags[static_cast<size_t>(i)]
                |= positionFlags(boxes[static_cast<size_t>(i)], boxes[static_cast<size_t>(neighbour)]);
    }
    work.widthEstimate = EstimateJapaneseTypicalSizes(work.widths, false);
    work.heightEstimate = EstimateJapaneseTypicalSizes(work.heights, false);
    work.gapEstimate = EstimateJapaneseTypicalSizes(work.gaps, true);
    work.boxCount = static_cast<int16_t>(n);
    return static_cast<int16_t>(n);
}

namespace {

// Each mark holds a piece number plus flags; box 0 keeps mark 0, so it opens piece 0. Typical gap
// 10 and width 30 give limits of about 13 and 7 for gaps and 24 for widths: a wide gap opens a
// piece, a close one joins, and between them the widths decide.
std::vector<uint16_t> pieceMarks(const JapaneseLineWork& work, float width, float height, float gap)
{
    const int32_t n = work.boxCount;
    const int32_t t13 = TenthsOf(gap, 13);
    const int32_t t7 = TenthsOf(gap, 7);
    const int32_t tw = TenthsOf(width, 8);
    const auto w3 = static_cast<int32_t>(width / 3);
    const auto h3 = static_cast<int32_t>(height / 3);
    auto at = [](const std::vector<int32_t>& v, int32_t j) { return v[static_cast<size_t>(j)]; };
    std::vector<uint16_t> marks(static_cast<size_t>(n), 0);
    uint16_t piece = 0;
    for (int32_t j = 1; j < n; ++j) {
        const int32_t before = at(work.gaps, j - 1);
        const int32_t w = at(work.widths, j);
        uint16_t mark = 0;
        // Tested before the gaps, so a tiny raised mark stays with the piece before it even across
        // a wide gap.
        if ((work.boxFlags[static_cast<size_t>(j)] & JapaneseBoxFlag::Raised) != 0 && w < w3
            && at(work.heights, j) < h3) {
            mark = piece | Mark::Joins;
        } else if (before >= t13) {
            ++piece;
            mark = static_cast<uint16_t>(piece | Mark::Break | (w < tw ? Mark::Doubtful : 0));
        } else if (before < t7) {
            mark = piece | Mark::Joins;
        } else if (w >= tw) {
            mark = ++piece;
        } else if ((marks[static_cast<size_t>(j - 1)] & Mark::Doubtful) == 0) {
            // A narrow box after a settled one opens a doubtful piece, which the next narrow box
            // may then join.
            mark = ++piece | Mark::Doubtful;
        } else if (j == n - 1) {
            mark = piece | Mark::Joins;
        } else {
            // The last box was handled above, so the gap after and the next width exist. With
            // middling gaps and a narrow next box the nearer side wins: 9 before and 11 after
            // joins, equal gaps open a new piece.
            const int32_t after = at(work.gaps, j);
            if (after >= t13)
                mark = piece | Mark::Joins;
            else if (after < t7)
                mark = ++piece | Mark::Doubtful;
            else if (at(work.widths, j + 1) >= tw)
                mark = piece | Mark::Joins;
            else if (before >= after)
                mark = ++piece | Mark::Doubtful;
            else
                mark = piece | Mark::Joins;
        }
        piece &= Mark::Piece;
        marks[static_cast<size_t>(j)] = mark;
    }
    return marks;
}

} // namespace

int16_t BuildJapaneseSegmentPath(JapaneseLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    float width, float height, float gap)
{
    PieceCutRules rules;
    rules.doubtfulCloses = true;
    rules.gapAfter = [&work](int32_t i) { return work.gaps[static_cast<size_t>(i)]; };
    // A very tall or raised box stays with its piece.
    rules.joinMayClose = [&work](int32_t i) {
        return (work.boxFlags[static_cast<size_t>(i)] & (CjkBoxFlag::VeryTall | JapaneseBoxFlag::Raised)) == 0;
    };
    return CutLineByMarks(work, states, path, pieceMarks(work, width, height, gap), width, height, rules);
}

int ChooseJapaneseSegmentScale(JapaneseLineWork& work)
{
    // Previous code 0 keeps a segment's score independent of the character read before it.
    return ChooseCjkSegmentScale(
        work,
        [&work](std::vector<uint16_t>& states, std::vector<int32_t>& path, float width, float height, float gap) {
            BuildJapaneseSegmentPath(work, states, path, width, height, gap);
        },
        [&work](int32_t index, int32_t size) { ClassifyJapaneseSegment(work, index, size, 0, true); });
}
