#pragma once

// The marked-letter rules of the Vietnamese module, run on classes after the frame's context
// passes: measures of a cell's own bitmap that tell a mark the classifier confuses. The slant of
// the mark above an i (grave, acute or the dot), the breve against the tilde of ă and ã, and the
// dot below a stroke (ị read as i, / or !). A measure walks the mark's outline by writing 1 into the
// pixels it passes and gives them back 0 before it answers: the bitmap is left as it was found.

#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/common/LineWorkArea.h"

// Scanning down from the top row while the rows hold ink, the first blank row lies above the middle.
bool HasTopMarkGap(const LineNode* cell);
// A blank row among rows 0 .. h/2 (counted from the bottom), or among h/2 .. h-1.
bool HasGapInLowerHalf(const LineNode* cell);
bool HasGapInUpperHalf(const LineNode* cell);

// The mark in the top quarter of the cell: 1 grave, 2 acute, 0 or 3 neither (a dot, a round or
// balanced mark, no ink there).
int ClassifyTopMarkSlant(LineNode* cell);
// 1 when the mark above is off the cell's centre or not mirror-symmetric (a tone beside a
// circumflex), 2 when it is centred and symmetric or there is none.
int IsOffCentreTopMark(LineNode* cell);
// The tone beside a circumflex, by the right edge of the top rows: 1 a hook above (its curl reaches
// further right below its top row), 2 an acute (its top row is its rightmost), 0 neither.
int ClassifyCircumflexToneMark(const LineNode* cell);
// 1 when the upper half holds a breve (a mirror-symmetric cup), 2 when not.
int IsBreveMark(const LineNode* cell);

// The rules on every cell of the line: l and i take the slant of their mark (í, ì, ỉ; an l with a
// detached mark becomes an i), ã takes a close ă whose mark is a breve, a small vowel with one mark
// takes the close candidate whose tone its mark's slant shows, a plain circumflex vowel whose mark
// is lopsided its close toned candidate, a circumflex vowel read with an acute or a hook above the
// close candidate of the tone its right edge shows, an i, /, \ with a blank row low in it, or a ! with one high
// in it, is ị, and a ! with a dot below between letters is Ị (ị beside small letters). The italic
// flag keeps the slant rules out.
// ẩ ể ổ take a close ầ ề ồ that their thinned image reads (through the reader; without one they
// stay), ễ a close ề whose mark is lopsided, ã â ấ é a close á or ế by the shape of the acute, and
// ã a close â by the roof of its mark.
void ResolveVietnameseMarkedLetters(const ClassTables& tables, LineNode* textLine, bool italic, const LinePass* reader);
