/*
 * Binds the common measures to this frame's pass. The size comes first because the wide-character
 * test reads the height, and an area without a text line gives false.
 */
#include "ocr/alpha/frame2/LineGuides.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

bool MeasureLineCharSize(const LineNode* textLine, uint16_t& width, uint16_t& height)
{
    MeasureCharSize(textLine, width, height);
    return IsWideCharacterLine(textLine, height);
}

bool OrderCandidatesByGeometry(SecondFrameLinePass& pass, bool reorder, bool measure)
{
    LineNode* textLine = FirstTextLine(pass.area);
    return textLine != nullptr
        && UpdateLineGeometry(pass.geometry, pass.state, textLine, reorder, measure, pass.italic);
}
