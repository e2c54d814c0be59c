#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include "ocr/alpha/common/CellMeasures.h"

bool FirstFrameLinePass::read(
    CellReading& reading, const LineNode* previous, const LineNode* next, bool italicFlags) const
{
    if (reading.bitmap == nullptr || !classify(reading.bitmap.get(), reading.box, reading.block))
        return false;
    reading.flags = ComputePositionFlags(
        geometry, reading.box, previous, next, state.levels, state.charWidth, state.charHeight, italicFlags);
    reading.distance = FirstCompatibleDistance(
        tables, reading.block.candidates, reading.block.distances, reading.block.count, reading.flags);
    return true;
}

void FirstFrameLinePass::adopt(LineNode* cell, CellReading& reading, uint8_t weight)
{
    FreeCellBitmap(cell);
    cell->cellBitmap = reading.bitmap.release();
    cell->box = reading.box;
    cell->result = reading.block;
    cell->positionFlags = reading.flags;
    cell->positionWeight = reading.flags != 0 ? weight : kWeightNone;
    cell->pixelCount = CountBlackPixels(cell->cellBitmap, cell->box);
}
