/*
 * Copies a band of rows out of one cell, joins it to the iota in the next cell and keeps the
 * result only if it reads as Ϊ or ϊ; the first cell's own box and bitmap are not changed here.
 */
#include "ocr/alpha/russian-greek/GreekDiaeresisJoin.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/frame1/ComponentFilters.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"

#include <algorithm>
#include <cstdlib>
#include <new>

void JoinCutDiaeresisToIota(const FirstFrameLinePass& pass, LineNode* cell, int32_t firstRow, int32_t lastRow)
{
    LineNode* next = cell->next;
    const int32_t w = cell->box.width();
    if (next == nullptr || next->spaceFlag != 0 || next->cellBitmap == nullptr || cell->cellBitmap == nullptr
        || firstRow < 0 || lastRow < firstRow || lastRow >= cell->box.height()
        || !pass.isOneOf(FirstClass(next), U"iί"))
        return;
    LineNode part {};
    part.box = cell->box;
    // Row 0 is the bottom row, so firstRow gives the lower edge and lastRow the top.
    part.box.bottom = static_cast<int16_t>(cell->box.bottom + firstRow);
    part.box.top = static_cast<int16_t>(cell->box.bottom + lastRow);
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(lastRow - firstRow + 1);
    part.cellBitmap = new (std::nothrow) uint8_t[size];
    if (part.cellBitmap == nullptr)
        return;
    std::copy_n(cell->cellBitmap + static_cast<size_t>(firstRow) * static_cast<size_t>(w), size, part.cellBitmap);
    CropCellColumns(&part);
    // Measured after the crop, since blank columns would make the gap look smaller. For a next
    // cell 10 wide, a difference of 4 passes and 5 does not.
    const bool near
        = 2 * (next->box.left - part.box.right) < next->box.width() && std::abs(part.box.top - next->box.top) <= 2;
    if (near) {
        CellReading joined;
        joined.bitmap.reset(BuildMergedCellBitmap(joined.box, &part, next));
        if (pass.read(joined, next->previous, next->next, false) && pass.isOneOf(joined.cls(), U"Ϊϊ")) {
            FirstFrameLinePass::adopt(next, joined, kWeightSplit);
            next->mergeMark = 1;
        }
    }
    // The copied part is freed whether or not the join was taken.
    FreeCellBitmap(&part);
}
