/*
 * Reorders a cell's candidate list, best first, and measures the lean of its strokes.
 * PromoteIfWithin and PromoteIfPresent look the class up with CandidatePosition and call
 * PromoteCandidate only for a slot it found, so an absent class, or one already first, leaves the
 * list as it was and returns 0.
 */
#include "ocr/alpha/common/CandidateMoves.h"

#include "ocr/alpha/common/CharClassifier.h"

#include <algorithm>

int CandidatePosition(const CellCandidateBlock& block, uint16_t cls)
{
    if (cls == kNoClass)
        return -1;
    // Starts at 1 because the first candidate needs no promotion: a class already in front gives
    // -1, like an absent one.
    for (int i = 1; i < block.count; ++i) {
        if (block.candidates[i] == cls)
            return i;
    }
    return -1;
}

int PromoteIfClose(CellCandidateBlock& block, uint16_t cls, int ratio)
{
    return PromoteIfWithin(block, cls, block.count > 0 && block.distances[0] < 1400 ? ratio + 1 : ratio);
}

int PromoteIfWithin(CellCandidateBlock& block, uint16_t cls, int tenths)
{
    const int i = CandidatePosition(block, cls);
    if (i < 0)
        return 0;
    // The bound is strict: with a first distance of 1000 and 12 tenths, 1199 is promoted and 1200
    // is not.
    if (static_cast<int32_t>(block.distances[i]) * 10 >= static_cast<int32_t>(block.distances[0]) * tenths)
        return 0;
    PromoteCandidate(block, i);
    return 1;
}

int PromoteIfPresent(CellCandidateBlock& block, uint16_t cls)
{
    const int i = CandidatePosition(block, cls);
    if (i < 0)
        return 0;
    PromoteCandidate(block, i);
    return 1;
}

void ReplaceLastCandidate(CellCandidateBlock& block, uint16_t cls)
{
    if (block.count == 0 || cls == kNoClass)
        return;
    const int last = block.count - 1;
    block.candidates[last] = cls;
    block.distances[last] = 1;
    PromoteCandidate(block, last);
}

int PromoteOrInsertCandidate(CellCandidateBlock& block, uint16_t cls, int32_t capacity)
{
    // PromoteIfPresent does its move inside this condition, so the shift below runs only for a
    // class the list does not hold.
    if (cls == kNoClass || (block.count > 0 && block.candidates[0] == cls) || PromoteIfPresent(block, cls) == 1)
        return 1;
    const int kept = std::min<int>(block.count, capacity - 1);
    // Runs from the back so that no entry is overwritten before it is copied. With capacity 5 and
    // 5 candidates, slots 3..0 move to 4..1 and the old slot 4 is lost.
    for (int k = kept; k > 0; --k) {
        block.candidates[k] = block.candidates[k - 1];
        block.distances[k] = block.distances[k - 1];
    }
    block.candidates[0] = cls;
    if (block.count == 0)
        block.distances[0] = 0;
    block.count = static_cast<uint16_t>(std::min<int>(block.count + 1, capacity));
    return 1;
}

void MeasureSlant(const uint8_t* bitmap, int32_t w, int32_t h, int32_t& slant, int32_t& rising)
{
    if (bitmap == nullptr || h < 3)
        return;
    auto black = [&](int32_t x, int32_t y) { return bitmap[y * w + x] == 0; };
    int32_t n = 0;
    int32_t a = 0;
    int32_t b = 0;
    for (int32_t y = 1; y <= h - 2; ++y) {
        for (int32_t x = 1; x <= w - 2; ++x) {
            if (!black(x, y))
                continue;
            ++n;
            a += black(x + 1, y + 1) ? 1 : 0;
            b += black(x + 1, y - 1) ? 1 : 0;
        }
    }
    rising = a;
    if (n > 0)
        slant = (a - b) * 1000 / n;
}

int32_t MeasureCellSlant(const LineNode* cell)
{
    int32_t slant = 0;
    int32_t rising = 0;
    MeasureSlant(cell->cellBitmap, cell->box.width(), cell->box.height(), slant, rising);
    return slant;
}
