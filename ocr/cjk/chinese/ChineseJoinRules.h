#pragma once

// Corrections that join the pieces of one Chinese character that the segmentation left apart: two
// narrow halves, a run of strokes (州, 小), a speck beside a character, and a group of narrow
// pieces that reads better as one character than as its parts.

#include "ocr/cjk/chinese/ChineseLineWork.h"

// A narrow piece as high as a character joins the closer Chinese neighbour when the two make a
// square.
void JoinChineseHalves(ChineseLineWork& work);
// A run of narrow strokes is merged when it reads 圳, 洲 or 州, or with the piece before it as 小.
void JoinStrokeRuns(ChineseLineWork& work);
// A speck joins the Chinese neighbour it almost touches.
void JoinSmallSpecks(ChineseLineWork& work);
// A narrow piece and its neighbours on the squarer side merge when the group reads better than
// its pieces.
void GroupNarrowPieces(ChineseLineWork& work);
