#pragma once

// The Hindi line's candidate ordering on the frame's stage (LineCandidateOrder.h): the module's
// glyph sizes, the line's levels, every cell's bits against its nearest reference and the promotion
// of the first candidate that fits them; and the trimming of doubtful cells at the line's ends.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/LineCandidateOrder.h"

#include <cstdint>

// The confidence of bits that no candidate fits closely enough.
inline constexpr uint8_t kHindiShapeUnfit = 1;

// Moves the first candidate whose class fits the cell's bits to the front when its distance x 10
// is below the best x 11 (x 12 when the best is below 1400); a cell whose fitting candidate stays
// behind, or that has none, gets confidence 1.
void PromoteHindiFittingCandidate(LineNode* cell);

namespace hindi {

// With measure, the typical glyph size, the levels and every cell's bits afresh; with promote, the
// fitting candidate promoted on every cell. False when memory is short for the levels.
bool OrderLineCandidates(
    const LineOrderMeasures& measures, LineNode* textLine, bool promote, bool measure, bool slanted);

} // namespace hindi

// Removes doubtful cells from the line's ends: a sign or a cell whose bits fit no close candidate
// counts as unsure.
void TrimWeakHindiLineEnds(LineWorkArea& area, LineNode* textLine);
