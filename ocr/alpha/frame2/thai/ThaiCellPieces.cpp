/*
 * Crops a column range out of a node's cell, reads it as a cell of its own and puts the result
 * into the line. ReadThaiPiece fills the piece, PromoteThaiPieceCandidate can then reorder its
 * candidates by shape, and either PlaceThaiPieceBefore or GiveThaiPieceToNode hands it on. Both of
 * these move the bitmap out of the piece, so a piece can enter the line once.
 */
#include "ocr/alpha/frame2/thai/ThaiCellPieces.h"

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
    left = p == nullptr || p->spaceFlag != 0 ? 100 : std::max(0, node->box.left - p->box.right);
    right = n == nullptr || n->spaceFlag != 0 ? 100 : std::max(0, n->box.left - node->box.right);
}

bool ReadThaiPiece(const ThaiSplitContext& context, const LineNode* node, int32_t first, int32_t last,
    const LineNode* previous, const LineNode* next, ThaiPiece& piece)
{
    // Both ends are inclusive offsets from the cell's left edge: in a cell 20 wide, 0..19 is the
    // whole cell and a last of 20 is refused.
    if (node->cellBitmap == nullptr || first < 0 || last < first || last >= node->box.width())
        return false;
    piece.box = node->box;
    piece.box.left = static_cast<int16_t>(node->box.left + first);
    piece.box.right = static_cast<int16_t>(node->box.left + last);
    // piece.box is already narrowed here, so the uncut cell's width and height are taken from the
    // node.
    piece.bitmap.reset(CropCellPart(node->cellBitmap, piece.box, node->box.width(), node->box.height(), first, last));
    piece.record = {};
    if (piece.bitmap == nullptr
        || !RecognizeCellImage(
            context.pair, piece.bitmap.get(), piece.box, piece.record, context.W, context.H, context.classValue))
        return false;
    const ThaiWorkPair& pair = context.pair;
    // The shape is judged between the neighbours the caller passes, which need not be the node's
    // own links.
    piece.flags
        = ComputeNodeShapeFlags(piece.box, previous, next, pair.levels, pair.typicalWidth, pair.typicalHeight, false);
    piece.fit = FittingCandidateDistance(piece.record, piece.flags);
    return true;
}

void PromoteThaiPieceCandidate(const ThaiModule& module, ThaiPiece& piece)
{
    // A scratch node carries the piece into PromoteFittingCandidate; only the record comes back,
    // and piece.fit is not recomputed.
    LineNode node {};
    node.box = piece.box;
    node.result = piece.record;
    node.positionFlags = static_cast<int16_t>(piece.flags);
    node.positionWeight = piece.flags != 0 ? kThaiPieceState : 0;
    PromoteFittingCandidate(module, &node);
    piece.record = node.result;
}

LineNode* PlaceThaiPieceBefore(const ThaiSplitContext& context, LineNode* node, ThaiPiece& piece)
{
    LineNode* made = InsertCharNodeBefore(
        context.area, node->owner, node, piece.bitmap.get(), piece.box, piece.flags, piece.record, kThaiPieceState);
    if (made == nullptr)
        return nullptr;
    // Released only once the insert has succeeded: earlier, a failure would leak the bitmap; not
    // at all, piece and node would both own it.
    piece.bitmap.release();
    made->finalFlag = 1;
    return made;
}

void GiveThaiPieceToNode(LineNode* node, ThaiPiece& piece)
{
    // The old bitmap has to go before its pointer is overwritten.
    FreeCellBitmap(node);
    node->cellBitmap = piece.bitmap.release();
    node->box = piece.box;
    node->result = piece.record;
    node->result.count = std::min(piece.record.count, static_cast<uint16_t>(kThaiCandidates));
    node->positionFlags = static_cast<int16_t>(piece.flags);
    node->positionWeight = piece.flags != 0 ? kThaiPieceState : 0;
    // The count needs the new bitmap together with the new box, so it follows both.
    node->pixelCount = CountBlackPixels(node->cellBitmap, node->box);
    node->finalFlag = 1;
}
