#pragma once

// The candidate characters of a CJK line: every run of one to six consecutive boxes of the line is
// a segment with its union box, its candidates and its path cost. The segment of k boxes starting
// at box s has the index (k - 1) x n + s, so the first n records are the single boxes. The range
// programme cuts a stretch of boxes into the segments of the lowest total cost.

#include "ocr/core/CandidateList.h"
#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int kMaxSegmentBoxes = 6;
// The cost of a segment that cannot be a character (too wide, or no cell to read).
inline constexpr int32_t kUnfitSegmentScore = 30000;

struct SegmentRecord {
    PageBox box;
    uint16_t nodeCode; // the single box's node code; 0 for longer segments
    CandidateList candidates;
    int32_t score;
};

namespace SegmentState {
inline constexpr uint16_t Empty = 0;
inline constexpr uint16_t BoxSet = 1;
inline constexpr uint16_t Classified = 2;
inline constexpr uint16_t OnPath = 3;
} // namespace SegmentState

struct CjkSegmentTable {
    int32_t boxCount = 0;
    std::vector<SegmentRecord> records; // kMaxSegmentBoxes x boxCount, zeroed
    std::vector<uint16_t> states;

    // False, with the table empty, when memory runs out.
    bool allocate(int32_t count);
    int32_t indexOf(int32_t firstBox, int32_t boxes) const { return (boxes - 1) * boxCount + firstBox; }
    int32_t firstBoxOf(int32_t index) const { return index % boxCount; }
    int32_t boxesOf(int32_t index) const { return index / boxCount + 1; }
    int32_t lastBoxOf(int32_t index) const { return firstBoxOf(index) + boxesOf(index) - 1; }
    // The union of the single boxes first..last.
    PageBox unionOf(int32_t first, int32_t last) const;
};

struct SegmentRangeCosts {
    // Segments at least this wide cost kUnfitSegmentScore.
    int32_t widthLimit;
    // Classifies the segment (its box and node code set) and sets its score.
    std::function<void(int32_t index)> classify;
    // Whether a classified segment pays penaltyPerBox for each of its boxes.
    std::function<bool(const SegmentRecord&)> penalised;
    int32_t penaltyPerBox;
};

// Cuts the boxes first..last into segments of one to six boxes with the lowest sum of score times
// box count; on equal costs the cut with fewer multi-box segments wins, and the shorter last
// segment. Segments not yet classified are classified (state Classified). pieces receives the
// segment indexes from the last back to the first. Answers the lowest cost, -1 when memory runs out.
int32_t SegmentRangeByCost(
    CjkSegmentTable& table, int32_t first, int32_t last, const SegmentRangeCosts& costs, std::vector<int32_t>& pieces);

// Walks two cuts of the same boxes in step; each stretch where they differ votes for the cut whose
// stretchCost (second cut or not, its positions from..to, end excluded) is lower, the first on
// equal costs. The walk stops once one cut leads by two votes. True when the second wins more.
bool SecondCutWins(const CjkSegmentTable& table, const std::vector<int32_t>& first, const std::vector<int32_t>& second,
    const std::function<int64_t(bool second, size_t from, size_t to)>& stretchCost);

// Makes the table of a line of count boxes and fills its single boxes, box and node code, from the
// line's character nodes; room for a path and the chosen characters is reserved. False when memory
// runs out.
bool SetUpLineSegments(CjkSegmentTable& table, std::vector<int32_t>& path, std::vector<int32_t>& chosenPath,
    const PageNode* line, int32_t count);
