/*
 * Cuts a range of columns out of a cell, reads it as a cell of its own and puts it into the line.
 * ReadThaiCellPart fills the part, PromoteThaiCellPartCandidate may reorder its candidates, and
 * placing it hands its bitmap to a node, which empties the part. Parts still to be cut from a node
 * must be read before GiveThaiCellPartToNode is called on it, as that frees the node's bitmap.
 */
#include "ocr/alpha/frame2/thai/ThaiCellParts.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/frame2/NodeLists.h"
#include "ocr/alpha/frame2/thai/ThaiCellClassification.h"
#include "ocr/alpha/frame2/thai/ThaiLineLevels.h"

#include <algorithm>

void ThaiNeighbourGaps(const LineNode* node, int32_t& left, int32_t& right)
{
    const LineNode* p = node->previous;
    const LineNode* n = node->next;
    // A side without a text neighbour counts as 100 columns wide, and overlapping boxes as 0.
    left = p == nullptr || p->spaceFlag != 0 ? 100 : std::max(0, node->box.left - p->box.right);
    right = n == nullptr || n->spaceFlag != 0 ? 100 : std::max(0, n->box.left - node->box.right);
}

bool ReadThaiCellPart(const ThaiSplitContext& context, const LineNode* node, int32_t first, int32_t last,
    const LineNode* previous, const LineNode* next, ThaiCellPart& part)
{
    if (node->cellBitmap == nullptr || first < 0 || last < first || last >= node->box.width())
        return false;
    part.box = node->box;
    // first and last are inclusive columns within the node: in a node starting at 100, columns 3
    // to 9 give a box from 103 to 109.
    part.box.left = static_cast<int16_t>(node->box.left + first);
    part.box.right = static_cast<int16_t>(node->box.left + last);
    part.bitmap.reset(CropCellPart(node->cellBitmap, part.box, node->box.width(), node->box.height(), first, last));
    part.record = {};
    if (part.bitmap == nullptr
        || !RecognizeCellImage(
            context.pair, part.bitmap.get(), part.box, part.record, context.W, context.H, context.classValue))
        return false;
    const ThaiWorkPair& pair = context.pair;
    part.flags
        = ComputeNodeShapeFlags(part.box, previous, next, pair.levels, pair.typicalWidth, pair.typicalHeight, false);
    part.fit = FittingCandidateDistance(part.record, part.flags);
    return true;
}

void PromoteThaiCellPartCandidate(const ThaiModule& module, ThaiCellPart& part)
{
    // The promotion works on nodes, so a temporary one carries the part; only the record is copied
    // back.
    LineNode node {};
    node.box = part.box;
    node.result = part.record;
    node.positionFlags = static_cast<int16_t>(part.flags);
    node.positionWeight = part.flags != 0 ? kThaiCellPartState : 0;
    PromoteFittingCandidate(module, &node);
    part.record = node.result;
}

LineNode* PlaceThaiCellPartBefore(const ThaiSplitContext& context, LineNode* node, ThaiCellPart& part)
{
    LineNode* made = InsertCharNodeBefore(
        context.area, node->owner, node, part.bitmap.get(), part.box, part.flags, part.record, kThaiCellPartState);
    if (made == nullptr)
        return nullptr;
    // Released only after the insertion succeeded; on failure the part still owns the bitmap and
    // frees it.
    part.bitmap.release();
    made->finalFlag = 1;
    return made;
}

void GiveThaiCellPartToNode(LineNode* node, ThaiCellPart& part)
{
    FreeCellBitmap(node);
    node->cellBitmap = part.bitmap.release();
    node->box = part.box;
    node->result = part.record;
    node->result.count = std::min(part.record.count, static_cast<uint16_t>(kThaiCandidates));
    node->positionFlags = static_cast<int16_t>(part.flags);
    node->positionWeight = part.flags != 0 ? kThaiCellPartState : 0;
    // Has to follow the new bitmap and box, since the pixels are counted from both.
    node->pixelCount = CountBlackPixels(node->cellBitmap, node->box);
    node->finalFlag = 1;
}
