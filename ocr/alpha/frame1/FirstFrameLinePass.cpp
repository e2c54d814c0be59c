/*
 * Forwards the pass's trial reading, cell adoption and wide-line test to the common helpers with
 * its own geometry and state.
 */
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include "ocr/alpha/common/CellMeasures.h"

bool FirstFrameLinePass::read(
    CellReading& reading, const LineNode* previous, const LineNode* next, bool italicFlags) const
{
    return readTrialCell(geometry, reading, previous, next, italicFlags, state.charWidth, state.charHeight);
}

void FirstFrameLinePass::adopt(LineNode* cell, CellReading& reading, uint8_t weight)
{
    AdoptCellReading(cell, reading, weight);
}

bool FirstFrameLinePass::onWideCharacterLine() const
{
    const LineNode* textLine = FirstTextLine(area);
    // An area without a text line counts as not wide.
    return textLine != nullptr && IsWideCharacterLine(textLine, state.charHeight);
}
