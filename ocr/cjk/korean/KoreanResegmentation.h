#pragma once

// The Korean line after its path is written into the page tree: runs of doubtful characters are cut
// again from their pixels and segmented anew, two touching syllables whose vowel stroke runs from
// the first into the second are split again, and strokes, dots and marks read as characters of
// their own rejoin the syllable before them (three dots make an ellipsis).

#include "ocr/cjk/korean/KoreanLineContext.h"

// Does nothing unless the line is upright or upside down (rotation 0 or 2) and its syllable width
// is known. A local lattice that cannot be allocated ends the pass; the line keeps what was done.
void ResegmentKoreanLine(KoreanLineContext& context);

// The three stages, in the pass's order.
void RecutDoubtfulRuns(KoreanLineContext& context);
void SplitTouchingSyllables(KoreanLineContext& context);
void JoinStrokesAndMarks(KoreanLineContext& context);
