#include "ocr/alpha/frame1/FirstFrameLinePass.h"

bool FirstFrameLinePass::read(
    CellReading& reading, const LineNode* previous, const LineNode* next, bool italicFlags) const
{
    return readTrialCell(geometry, reading, previous, next, italicFlags, state.charWidth, state.charHeight);
}

void FirstFrameLinePass::adopt(LineNode* cell, CellReading& reading, uint8_t weight)
{
    AdoptCellReading(cell, reading, weight);
}
