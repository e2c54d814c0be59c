#pragma once

// The check of every cell's reading against the cells around it: a digit or a Latin letter among
// Thai letters, a letter among digits, a small Latin letter among capitals and a capital among small
// letters give way to a close candidate of the kind that surrounds them. The classifier confuses
// loopless letters with the looped digits they resemble (ng with six, to tao with three); the
// neighbours tell which one the line holds.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <cstdint>

// The kinds (ThaiKind, 0 none) of the nearest cells on either side that tell one: signs tell none,
// bars, rings and weak or unfitting readings are passed over (the side's skipped flag). When both
// sides tell none, the looser search that walks over the bars and rings answers (fellBack).
struct ThaiNeighbourKinds {
    uint8_t previous = 0;
    uint8_t next = 0;
    bool fellBack = false;
    bool previousSkipped = false;
    bool nextSkipped = false;
};
ThaiNeighbourKinds FindThaiNeighbourKinds(const LineNode* node, const LineNode* previous, const LineNode* next);

// Weighs every cell of the line against its neighbours' kinds and marks it verified (contextMark 1;
// a capital that stays among small letters without a small form is left unverified), re-reads the
// signs from their cells and applies the look-alike rules, which may join a cell with its next one
// (read with the pair; H and W the typical glyph height and width). False when a cell's best class
// has no codes.
bool VerifyThaiCellCandidates(const ThaiModule& module, ThaiWorkPair& pair, LineWorkArea& area, LineNode* textLine,
    int32_t H, int32_t W, bool slanted);
