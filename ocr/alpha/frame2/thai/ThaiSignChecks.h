#pragma once

// The signs the verification pass re-reads from their own cells rather than from their neighbours'
// kinds: a full stop against a comma by its proportions, a comma against an apostrophe by its fill and
// height, a short dash outside an address as a full stop, an apostrophe low among letters as "r", a
// slash as "i", "l", "I" or "1", brackets that close a ring, a semicolon whose two parts match as a
// colon, and a colon whose parts are flat as sara a.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <cstdint>

// What the walk over the line carries from cell to cell.
struct ThaiSignWalk {
    ThaiWorkPair& pair;
    LineWorkArea& area;
    LineNode* textLine;
    int32_t H = 0;
    bool slanted = false;
    const LineNode* walked = nullptr; // the cell visited before, a space included
    uint8_t lastNextKind = 0; // the next kind found for the last letter cell weighed
    bool address = false; // the line was found to hold "www" or "@"
};

// Re-reads the sign cell node; true when it joined its next cell and is to be weighed again.
bool CheckThaiSignCell(ThaiSignWalk& walk, LineNode* node);
