/*
 * Reads trial cells and turns a chosen one into a real cell of the line. The classifier runs
 * first, the position flags follow from the box and its neighbours, and the distance comes last
 * because it depends on both the candidates and the flags. A reading can be adopted once, since
 * adoption takes its bitmap away.
 */
#include "ocr/alpha/common/LinePass.h"

#include "ocr/alpha/common/CellMeasures.h"

#include <algorithm>

bool LinePass::isOneOf(uint16_t cls, std::u32string_view characters) const
{
    return std::any_of(characters.begin(), characters.end(), [&](char32_t c) { return is(cls, c); });
}

uint32_t LinePass::cellDistance(const LineNode* cell) const
{
    return FirstCompatibleDistance(
        tables, cell->result.candidates, cell->result.distances, cell->result.count, cell->positionFlags);
}

bool LinePass::readTrialCell(const GeometryContext& geometry, CellReading& reading, const LineNode* previous,
    const LineNode* next, bool italicFlags, uint16_t width, uint16_t height) const
{
    if (reading.bitmap == nullptr
        || !ClassifyBox(state, reading.bitmap.get(), reading.box, reading.block, width, height, masks, selector))
        return false;
    reading.flags
        = ComputePositionFlags(geometry, reading.box, previous, next, state.levels, width, height, italicFlags);
    reading.distance = FirstCompatibleDistance(
        tables, reading.block.candidates, reading.block.distances, reading.block.count, reading.flags);
    return true;
}

bool ExaminedByContext(const LineNode* cell, bool cellsStartExamined)
{
    return cell->contextMark == kContextExamined || (cell->contextMark == kContextNotExamined && cellsStartExamined);
}

void AdoptCellReading(LineNode* cell, CellReading& reading, uint8_t weight)
{
    // The cell owns its bitmap, so the old one is freed before the pointer is replaced; release()
    // then leaves the reading without a bitmap, which keeps the two from freeing the same memory.
    FreeCellBitmap(cell);
    cell->cellBitmap = reading.bitmap.release();
    cell->box = reading.box;
    cell->result = reading.block;
    cell->positionFlags = reading.flags;
    cell->positionWeight = reading.flags != 0 ? weight : kWeightNone;
    cell->pixelCount = CountBlackPixels(cell->cellBitmap, cell->box);
}
