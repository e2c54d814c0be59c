/*
 * Answers the questions of the shared context passes from this line's tables, geometry and
 * classifier state. A merge reads the joined cell, computes its position flags, takes the first
 * distance that fits them and, once accepted, adopts the marks.
 */
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

#include "ocr/alpha/common/CharClassifier.h"

char32_t SecondFrameLinePass::characterOf(uint16_t cls) const
{
    // A class number past the module's list gives 0 instead of indexing beyond it.
    return cls < module.constants().classes.size() ? module.constants().classes[cls] : 0;
}

bool SecondFrameLinePass::fitsPosition(uint16_t cls, const LineNode* n) const
{
    return ClassFitsPosition(tables, cls, n->positionFlags) != 0;
}

bool SecondFrameLinePass::looksAlike(uint16_t a, uint16_t b) const
{
    return IsLookAlikePair(tables, a, b);
}

bool SecondFrameLinePass::readJoinedCell(
    const uint8_t* bitmap, const LineBox& box, int32_t W, int32_t H, CellCandidateBlock& block) const
{
    // The typical sizes are narrowed to 16 bits here.
    return ClassifyBox(state, bitmap, box, block, static_cast<uint16_t>(W), static_cast<uint16_t>(H), masks, 3);
}

int16_t SecondFrameLinePass::joinedPositionFlags(
    const LineBox& box, const LineNode* before, const LineNode* after, int32_t W, int32_t H) const
{
    return ComputePositionFlags(geometry, box, before, after, state.levels, W, H, italic);
}

uint32_t SecondFrameLinePass::joinedDistance(const CellCandidateBlock& block, int16_t flags) const
{
    return FirstCompatibleDistance(tables, block.candidates, block.distances, block.count, flags);
}

void SecondFrameLinePass::adoptJoinedMarks(LineNode* cell, const LineNode* next, int16_t flags) const
{
    cell->positionFlags = flags;
    // Weight 128 goes with nonzero flags, and 0 means there is no position to weigh.
    cell->positionWeight = flags != 0 ? 128 : 0;
    cell->mergeMark = static_cast<uint8_t>(cell->mergeMark | next->mergeMark);
    cell->finalFlag = 1;
}
