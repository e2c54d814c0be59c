#pragma once

// The dots and marks of an Arabic line's pieces: put among the pieces by column, each given to the
// piece it belongs to, regrouped above and below once the pieces are settled, and dropped from the
// list once their ink is in the cells.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

// Moves every mark after the first piece to just before the first later piece that starts right of
// it, or space that ends right of it; the walk never goes back.
void OrderArabicMarks(LineNode* textLine);

// Gives every mark to the piece before or after it, a small piece hard by a piece to that piece as a
// mark, and the two pieces round a lone tall letter that lie above and below it to that letter
// (hamza forms of alef). A mark clear of the piece before it and over the whole of the piece after
// it goes to the latter. markSize is md, the mean of the marks' width and height.
void AttachArabicMarks(LineNode* textLine, int32_t stroke, int32_t markSize);

// Splits each piece's marks by side and attaches those above, then those below, again: at most the
// 5 largest of a side, the count at most 3; the side byte says where they lie (0 above, 1 below, 2
// both on a final piece). The per-column rows are freed: no later stage reads them.
void RegroupArabicMarks(LineNode* textLine);

// Attaches marks of one side (0 above, 1 below) to the piece, the 5 largest when there are more.
void ReattachArabicMarks(LineNode* piece, std::vector<LineNode*> marks, uint8_t side);

// How many dots a mark holds against the line's dot size: one (also when each side is within a
// pixel of the dot's size), two side by side, three in a heap; none for a mark of another size (a
// hamza, a madda, a stray dot of noise), or without a dot size.
int32_t ArabicMarkDots(const LineBox& mark, int32_t dot);

// Counts on each piece the dots its marks make above and below (ArabicMarkDots against the marks'
// mean height), -1 on both sides when one of them is no dot, and keeps its first mark's box.
void CountArabicPieceDots(LineNode* textLine, int32_t markHeight);

// Removes every mark left in the list; false when the line is left without children.
bool DropLooseArabicMarks(LineWorkArea& area, LineNode* textLine);
