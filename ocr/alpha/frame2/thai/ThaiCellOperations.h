#pragma once

// The cell operations the Thai correction passes share: the close-candidate promotion without the
// frame's allowance for confident cells, the joining of two neighbouring cells into one re-read
// cell, and the tests of Thai codes the mark passes ask.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"

#include <cstdint>
#include <span>

// Moves the class to the front when it is a later candidate whose distance x 10 is below the best x
// factor; 1 when it moved. A confident best reading gets no extra tenth, unlike the frame's.
int PromoteThaiCandidateIfClose(CellCandidateBlock& record, uint16_t cls, int factor);

// Makes the class the first candidate: a later candidate moves to the front, else the last candidate
// becomes the class with distance 1 and moves there.
void SetThaiCandidateFirst(CellCandidateBlock& record, uint16_t cls);

// Reads node and next (the node after it) as one cell over the letters and digits, with the shape
// flags of the union box against the pair's levels and glyph sizes, and keeps the reading when its
// fitting distance is below 2100, when accept is set, or when its best distance is below 2100 and the
// two lie less than 3 columns apart. Favoured classes behind the first come closer by a tenth. 1 when
// node now stands for both (next removed); 0 leaves both as they were.
int MergeThaiNodePair(ThaiWorkPair& pair, LineWorkArea& area, LineNode* node, LineNode* next,
    std::span<const uint16_t> favoured, bool accept, bool slanted);

// The index of the value in the list, or -1.
int32_t FindThaiValue(std::span<const int32_t> values, int32_t value);

// A Thai consonant U+0E01-U+0E2E but ru and lu (U+0E24, U+0E26), which take no marks.
constexpr bool IsThaiConsonantCode(char16_t c)
{
    return c >= 0x0E01 && c <= 0x0E2E && c != 0x0E24 && c != 0x0E26;
}

constexpr bool IsThaiToneMarkCode(char16_t c)
{
    return c >= 0x0E48 && c <= 0x0E4C;
}

// 2 for a mark above its consonant, 1 for one below, 0 for any other code.
constexpr int ThaiMarkPosition(char16_t c)
{
    if (c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || c == 0x0E47 || (c >= 0x0E4C && c <= 0x0E4E))
        return 2;
    return c >= 0x0E38 && c <= 0x0E3A ? 1 : 0;
}
