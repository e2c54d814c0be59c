#pragma once

// What the passes of every frame ask of a cell before they change it: its first class, whether it
// is a space, whether a class kind is a letter's.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The cell's best class; kNoClass for no cell or a cell without candidates.
inline uint16_t FirstClass(const LineNode* cell)
{
    return cell != nullptr && cell->result.count > 0 ? cell->result.candidates[0] : kNoClass;
}

// False for no cell.
inline bool IsSpaceCell(const LineNode* cell)
{
    return cell != nullptr && cell->spaceFlag != 0;
}

inline bool IsLetterKind(uint8_t kind)
{
    return kind == kKindLower || kind == kKindUpper;
}

// Kinds (ClassKind values: small letter, capital, digit, sign; 0 for none known) of the nearest
// readable cells on either side of a cell; fellBack when neither side was readable and the looser
// search answered.
struct NeighbourKinds {
    uint8_t left = 0;
    uint8_t right = 0;
    bool fellBack = false;
    bool skippedLeft = false;
    bool skippedRight = false;
};
