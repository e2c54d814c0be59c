/*
 * Binds the shared candidate moves and the shared pair merge to the Thai classifier, shape flags
 * and fitting distance; no state is kept, and the results go into the record or nodes passed in.
 */
#include "ocr/alpha/frame2/thai/ThaiCellOperations.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame2/NodePairMerge.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"

#include <algorithm>

namespace {

void keepThaiShape(LineNode* node, uint16_t flags, uint8_t confidence)
{
    node->positionFlags = static_cast<int16_t>(flags);
    node->positionWeight = confidence;
}

} // namespace

int PromoteThaiCandidateIfClose(CellCandidateBlock& record, uint16_t cls, int factor)
{
    return PromoteIfWithin(record, cls, factor);
}

void SetThaiCandidateFirst(CellCandidateBlock& record, uint16_t cls)
{
    // The order of the tests matters: the last candidate is overwritten only when the class is not
    // in the list, and an empty record stays empty.
    if (record.count > 0 && record.candidates[0] != cls && PromoteIfPresent(record, cls) == 0)
        ReplaceLastCandidate(record, cls);
}

int MergeThaiNodePair(ThaiWorkPair& pair, LineWorkArea& area, LineNode* node, LineNode* next,
    std::span<const uint16_t> favoured, bool accept, bool slanted)
{
    constexpr uint16_t kLettersAndDigits = 3;
    const int32_t W = pair.typicalWidth;
    const int32_t H = pair.typicalHeight;
    NodePairReading reading;
    // The callbacks hold references to the arguments and locals here, so the reading must not be
    // kept beyond this call.
    reading.classify = [&](const uint8_t* bitmap, const LineBox& box, CellCandidateBlock& record) {
        return RecognizeCellImage(pair, bitmap, box, record, W, H, kLettersAndDigits);
    };
    reading.shapeFlags = [&](const LineBox& box, const LineNode* before, const LineNode* after) {
        return ComputeNodeShapeFlags(box, before, after, pair.levels, W, H, slanted);
    };
    reading.fittingDistance = FittingCandidateDistance;
    reading.keepShape = keepThaiShape;
    reading.closeBelow = 2100;
    return ClassifyMergedNodePair(area, node, next, reading, favoured, accept);
}

int32_t FindThaiValue(std::span<const int32_t> values, int32_t value)
{
    // With duplicates the first index is returned, and an empty list gives -1.
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : static_cast<int32_t>(it - values.begin());
}
