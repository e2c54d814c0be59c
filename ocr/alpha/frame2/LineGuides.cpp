#include "ocr/alpha/frame2/LineGuides.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/frame2/SecondFrameLinePass.h"

bool MeasureLineCharSize(const LineNode* textLine, uint16_t& width, uint16_t& height)
{
    MeasureCharSize(textLine, width, height);
    // The wide flag's own means, in 32 bits: a long line's sums overflow 16.
    const int32_t a = MeanCellHeight(textLine);
    int32_t wideSum = 0;
    int32_t wide = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        if (c->spaceFlag == 0 && c->box.width() > height / 4) {
            wideSum += c->box.width();
            ++wide;
        }
    }
    return wide > 0 && 13 * a < 10 * (wideSum / wide);
}

bool OrderCandidatesByGeometry(SecondFrameLinePass& pass, bool reorder, bool measure)
{
    LineNode* textLine = FirstTextLine(pass.area);
    return textLine != nullptr
        && UpdateLineGeometry(pass.geometry, pass.state, textLine, reorder, measure, pass.italic);
}
