#pragma once

// Look-alike letters chosen by what the cutting counted of their pieces and marks, not by the
// cell's picture: three pieces are a seen's teeth, two a sad's or dad's loop and tail; one mark or
// two, above or below, wide or narrow, tell noon from teh, beh from yeh, feh from qaf, dal from reh
// and tah. Mostly one of the cell's own candidates takes the first place; no class is invented but
// for the teeth and the dad of several pieces.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"

// For every letter cell: three pieces make a seen (a sheen with marks), two a dad with marks or
// their nearest sad or dad among the first ten candidates without; any other cell is tried by the
// rules of its reading, each promoting a candidate among the second to fourth (the comma's and the
// zero's to the tenth) as its marks say. The first mark's size is read only on a cell that has
// marks. Each change settles the cell.
void ResolveLettersByDots(LineNode* textLine, const ArabicStageMeasures& measures);
