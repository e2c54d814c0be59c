#pragma once

// What the Chinese and Japanese cuts of a line into candidate characters share: the pieces closed
// box by box by the marks of the gaps and the piece's extent, and the choice between the cut by the
// primary estimates and the cut by the secondary ones.

#include "ocr/cjk/common/CjkCandidateSource.h"
#include "ocr/cjk/common/CjkLineWork.h"
#include "ocr/cjk/common/CjkSegmentTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

// Marks of the boxes: the low 12 bits a piece number, and what the gaps say of the box.
namespace PieceMark {
inline constexpr uint16_t Piece = 0x0FFF;
inline constexpr uint16_t Doubtful = 0x2000;
inline constexpr uint16_t Joins = 0x4000; // joins the box before it
inline constexpr uint16_t Break = 0x8000; // a sure break before the box
} // namespace PieceMark

// The boxes of the line's character nodes in order; false as soon as there are more than maxBoxes.
bool CollectLineBoxes(const PageNode* line, size_t maxBoxes, std::vector<PageBox>& boxes);

// The boxes' widths, heights, gaps to the next box and CjkBoxFlag shape flags into the work (its
// lists and box flags cleared first).
template <typename Work> void MeasureBoxSizes(const std::vector<PageBox>& boxes, Work& work)
{
    work.widths.clear();
    work.heights.clear();
    work.gaps.clear();
    work.boxFlags.clear();
    using Gap = typename decltype(work.gaps)::value_type;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PageBox box = boxes[i];
        work.widths.push_back(box.right - box.left + 1);
        work.heights.push_back(std::abs(box.bottom - box.top) + 1);
        work.boxFlags.push_back(CjkBoxShapeFlags(work.widths.back(), work.heights.back()));
        if (i + 1 < boxes.size())
            work.gaps.push_back(static_cast<Gap>(boxes[i + 1].left - box.right - 1));
    }
}

// The line's boxes into boxes, measured into the work as above; false, the work's lists empty, as
// soon as there are more than maxBoxes.
template <typename Work>
bool MeasureLineBoxSizes(const PageNode* line, size_t maxBoxes, Work& work, std::vector<PageBox>& boxes)
{
    const bool collected = CollectLineBoxes(line, maxBoxes, boxes);
    MeasureBoxSizes(collected ? boxes : std::vector<PageBox> {}, work);
    return collected;
}

// The typical size of values split at their mean into a low and a high group: the mean when the
// groups' means lie within half of each other, else the larger group's mean, or the low mean with
// the high one second when the low group is not the smaller.
SizeEstimate TwoGroupEstimate(float average, int64_t lowSum, int64_t lowCount, int64_t highSum, int64_t highCount);

// The value times tenths/10, rounded: the gap and width thresholds of the marks.
inline int32_t TenthsOf(float value, int32_t tenths)
{
    return static_cast<int32_t>(static_cast<float>(tenths) * value + 5.0f) / 10;
}

struct PieceCutRules {
    int32_t limit = 0; // a piece reaching this far is closed
    int32_t rotation = 0;
    uint32_t blockMeasure = 0; // 1001 vertical-text block, 1002 horizontal
    bool doubtfulCloses = false; // a doubtful box starts a piece of its own
    // The gap after box i (i below the last box).
    std::function<int32_t(int32_t i)> gapAfter;
    // Whether a joining box may yet close its piece (when the next box joins too and reaches the
    // limit, and its gap is the smaller).
    std::function<bool(int32_t i)> joinMayClose;
};

// Cuts the table's boxes into pieces of one to six boxes by the marks: the piece boxes go into the
// table where the state is Empty (and become BoxSet, with the first box's node code), their indexes
// into path in reading order. Answers the number of pieces.
int16_t CutPiecesByMarks(CjkSegmentTable& table, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    const std::vector<uint16_t>& marks, const PieceCutRules& rules);

// CutPiecesByMarks over the work's line cut at the estimates width and height: none for a line
// without boxes, else with the limit at one and a half times the larger estimate, the line's
// rotation and its block's measure, the rest of the rules as given.
int16_t CutLineByMarks(CjkLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    const std::vector<uint16_t>& marks, float width, float height, PieceCutRules rules);

// The cut by the primary estimates, or the one by the secondary estimates when the widths and gaps
// fall into two groups and the stretches where the cuts differ classify better in it; sets path and
// charSize. build(states, path, width, height, gap) makes a cut; classify(index, size) reads a
// segment and sets its score. 0 when the second cut's arrays cannot be had (the first cut and its
// size kept), else 1.
template <typename Work, typename Build, typename Classify>
int ChooseCjkSegmentScale(Work& work, Build build, Classify classify)
{
    build(work.segments.states, work.path, work.widthEstimate.primary, work.heightEstimate.primary,
        work.gapEstimate.primary);
    const float size1 = std::max(work.widthEstimate.primary, work.heightEstimate.primary);
    work.charSize = size1;
    if (work.gapEstimate.secondary == 0 || work.widthEstimate.secondary == 0)
        return 1;
    std::vector<uint16_t> states;
    std::vector<int32_t> second;
    try {
        states.assign(work.segments.states.size(), SegmentState::Empty);
        second.reserve(static_cast<size_t>(work.boxCount));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const float height2
        = work.heightEstimate.secondary != 0 ? work.heightEstimate.secondary : work.heightEstimate.primary;
    build(states, second, work.widthEstimate.secondary, height2, work.gapEstimate.secondary);
    const float size2 = std::max(work.widthEstimate.secondary, height2);
    // The sum of score times box count over a stretch of a cut, each segment classified at its size.
    const auto cost = [&](bool inSecond, size_t from, size_t to) {
        const std::vector<int32_t>& cut = inSecond ? second : work.path;
        const auto size = static_cast<int32_t>(inSecond ? size2 : size1);
        int64_t sum = 0;
        for (size_t k = from; k < to; ++k) {
            const int32_t index = cut[k];
            classify(index, size);
            work.segments.states[static_cast<size_t>(index)] = SegmentState::Classified;
            sum += static_cast<int64_t>(work.segments.records[static_cast<size_t>(index)].score)
                * work.segments.boxesOf(index);
        }
        return sum;
    };
    if (SecondCutWins(work.segments, work.path, second, cost)) {
        work.path = std::move(second);
        work.charSize = size2;
    }
    return 1;
}
