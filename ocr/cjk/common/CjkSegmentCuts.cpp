/*
 * Closes a line's boxes into pieces that may each be one character. CutLineByMarks turns the size
 * estimates and the line's surroundings into rules, and CutPiecesByMarks then walks the boxes once
 * in order, deciding before each box whether the open piece ends. The segment table must already
 * hold the single boxes, since the piece boxes are unions of them. The states come in apart from
 * the table, so a second trial cut can share its records.
 */
#include "ocr/cjk/common/CjkSegmentCuts.h"

#include "ocr/cjk/common/CharNodes.h"

#include <cstdlib>

namespace {

constexpr uint32_t kVerticalPageBlock = 1001;
constexpr uint32_t kHorizontalPageBlock = 1002;

int32_t largerSide(PageBox box)
{
    return std::max(box.width(), std::abs(box.top - box.bottom) + 1);
}

} // namespace

bool CollectLineBoxes(const PageNode* line, size_t maxBoxes, std::vector<PageBox>& boxes)
{
    boxes.clear();
    for (const PageNode* node = line->firstChild; node != nullptr; node = node->next) {
        if (node->kind != PageNodeKind::Char)
            continue;
        boxes.push_back(node->box);
        // The box over the limit is already stored here, so after a false answer the list holds
        // maxBoxes + 1 boxes, not the whole line.
        if (boxes.size() > maxBoxes)
            return false;
    }
    return true;
}

SizeEstimate TwoGroupEstimate(float average, int64_t lowSum, int64_t lowCount, int64_t highSum, int64_t highCount)
{
    const float lowMean = lowCount > 0 ? static_cast<float>(lowSum) / static_cast<float>(lowCount) : 0.0f;
    float highMean = highCount > 0 ? static_cast<float>(highSum) / static_cast<float>(highCount) : 0.0f;
    // An empty high group takes the low mean, so the ratio test below holds and the average is
    // answered.
    if (highMean == 0)
        highMean = lowMean;
    // Low 20 and high 28 give 300 >= 280, so the average stands; low 20 and high 40 give 300 <
    // 400, and the counts choose.
    if (15 * lowMean >= 10 * highMean)
        return {average, 0};
    if (highCount > lowCount)
        return {highMean, 0};
    return {lowMean, highMean};
}

int16_t CutPiecesByMarks(CjkSegmentTable& table, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    const std::vector<uint16_t>& marks, const PieceCutRules& rules)
{
    const int32_t n = table.boxCount;
    path.clear();
    if (n < 1)
        return 0;
    auto box = [&](int32_t i) { return table.records[static_cast<size_t>(i)].box; };
    auto markOf = [&](int32_t i) { return marks[static_cast<size_t>(i)]; };
    auto close = [&](int32_t start, int32_t boxes) {
        const int32_t index = table.indexOf(start, boxes);
        if (states[static_cast<size_t>(index)] == SegmentState::Empty) {
            SegmentRecord& segment = table.records[static_cast<size_t>(index)];
            segment.box = table.unionOf(start, start + boxes - 1);
            segment.nodeCode = table.records[static_cast<size_t>(start)].nodeCode;
            states[static_cast<size_t>(index)] = SegmentState::BoxSet;
        }
        path.push_back(index);
    };
    const bool upright = rules.rotation == 0 || rules.rotation == 2;
    int32_t start = 0;
    int32_t boxes = 1;
    for (int32_t i = 1; i < n; ++i) {
        const PageBox pieceBox = table.unionOf(start, i - 1);
        const PageBox merged = UnionBox(pieceBox, box(i));
        const int32_t sBox = largerSide(box(i));
        const int32_t sPiece = largerSide(pieceBox);
        const int32_t reach = box(i).right - pieceBox.left;
        const bool aspect = reach >= 2 * (merged.top - merged.bottom);
        const uint16_t mark = markOf(i);
        bool closes = false;
        // The reach takes in box i, so the piece closes before the box that would bring it to the
        // limit: left 100, right 130 and limit 30 close it.
        if (reach >= rules.limit || boxes >= kMaxSegmentBoxes) {
            closes = true;
        } else if (upright && rules.blockMeasure == kVerticalPageBlock && sBox >= 20 && sPiece >= 20 && aspect) {
            closes = true;
        } else if (!upright && rules.blockMeasure == kHorizontalPageBlock && sBox >= 15 && sPiece >= 15 && aspect) {
            closes = true;
        } else if ((mark & PieceMark::Joins) != 0) {
            // Joins outranks Break and the piece numbers. The box leaves its piece only when it
            // lies nearer the next box, say gap 2 after it and 5 before it.
            closes = i + 1 < n && (markOf(i + 1) & PieceMark::Joins) != 0
                && box(i + 1).right - pieceBox.left >= rules.limit && rules.joinMayClose(i)
                && rules.gapAfter(i) < rules.gapAfter(i - 1);
        } else {
            const uint16_t closing = rules.doubtfulCloses ? PieceMark::Break | PieceMark::Doubtful : PieceMark::Break;
            closes = (markOf(i - 1) & PieceMark::Piece) != (mark & PieceMark::Piece) || (mark & closing) != 0;
        }
        if (closes) {
            close(start, boxes);
            start = i;
            boxes = 1;
        } else {
            ++boxes;
        }
    }
    // The loop closes a piece only on meeting a later box, so the last piece is still open here.
    close(start, boxes);
    return static_cast<int16_t>(path.size());
}

int16_t CutLineByMarks(CjkLineWork& work, std::vector<uint16_t>& states, std::vector<int32_t>& path,
    const std::vector<uint16_t>& marks, float width, float height, PieceCutRules rules)
{
    path.clear();
    if (work.boxCount < 1)
        return 0;
    // The estimate is truncated before the scaling: 21.7 becomes 21, and the limit 31.
    rules.limit = static_cast<int32_t>(std::max(width, height)) * 3 / 2;
    rules.rotation = work.rotation;
    rules.blockMeasure = work.line != nullptr && work.line->parent != nullptr ? work.line->parent->measure : 0;
    return CutPiecesByMarks(work.segments, states, path, marks, rules);
}
