#pragma once

// Whether a line a CJK recogniser has read should also be read by an alphabetic recogniser, and
// why: Latin letters and digits mixed into it, characters spaced out like letters, or cells wide
// enough to hold two characters.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

namespace IrregularityReason {
inline constexpr int MixedContent = 1; // letters or digits beside each other, or numbers
inline constexpr int SpacedCharacters = 2; // a character set apart from both neighbours
inline constexpr int WideCell = 3; // a cell wide enough for two characters
} // namespace IrregularityReason

// 1 with the reason stored when the line should be read again; 0 (reason untouched) otherwise,
// also for a line without characters. Every character's flags word is left holding its
// CharScriptCategory when the test gets that far (past the mixed-content phase).
int ClassifyLineIrregularity(PageNode* line, uint16_t language, int32_t pageWidth, int* reason);
