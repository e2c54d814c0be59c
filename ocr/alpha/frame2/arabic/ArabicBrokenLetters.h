#pragma once

// Letters the cutting left in two pieces, joined again once both are read: a final lam-alef whose
// alef stands apart from its lam, and a dad or sheen whose bowl was cut off the loop or teeth
// before it.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicLineStages.h"

// For every letter cell and the piece right after it, the first case that holds:
// - a final piece rising as a tall letter and crossed twice by its columns, and a narrower tall
//   medial piece without marks at most 2 columns after its body: a final lam-alef, with hamza
//   above (one mark above), below (one mark elsewhere) or plain;
// - a final bowl without marks (or a medial piece with the proportions of dad's or sheen's first
//   part) and a looped piece without marks right after it, the two of like widths: a dad when the
//   loop's ink in its second column starts low (under half a letter height over the first piece's
//   top), else a sheen, isolated or initial by the first piece's form.
// The two become one cell of one piece, settled, with the union of their cells and the label of
// the first. The walk goes on after the pair. A pair whose joined cell cannot be had stays apart.
void MergeBrokenLetters(LineWorkArea& area, LineNode* textLine, LabelMap& labels, const ArabicStageMeasures& measures);
