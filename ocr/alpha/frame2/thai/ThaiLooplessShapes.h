#pragma once

// The shape tests of letters that loopless faces draw unlike every looped face: ngo ngu's left
// stroke as one diagonal from the top (read as bo baimai, no nu, mo ma or po pla, whose left stems
// stand upright), lo ling without so suea's tail at the top right, and mai han-akat as a flat bar
// with a small head at its left end (read as mai tho, which hooks over half its width). The
// classifier learns these letters from looped faces only, and the general shape tests run on large
// glyphs alone; these are narrow enough to run at every size a line is drawn, their margins scaled
// with the glyph. Each answers the code the shape says, or 0 when it takes no decision.

#include "ocr/alpha/frame2/thai/ThaiConsonantShapes.h"

#include <cstdint>

// A cell's letter and its mark: the component with the most ink, and the largest one wholly above
// it; null where there is none.
struct ThaiCellInk {
    const BitmapInkComponent* body = nullptr;
    const BitmapInkComponent* mark = nullptr;
};
ThaiCellInk FindThaiCellInk(const ThaiCellMask& mask);

// U+0E07 or 0.
char16_t ResolveNgoNguShape(const ThaiGlyphSubject& s);
// U+0E25 or 0, for a letter read as so suea.
char16_t ResolveLoLingTailShape(const ThaiGlyphSubject& s);
// U+0E31 or 0, for a mark read as mai tho.
char16_t ResolveFlatMaiHanAkatShape(const ThaiGlyphSubject& s);

// Every cell of the line read as one of those look-alikes: a loopless ngo ngu becomes the cell's best
// class even when the classifier did not offer it (no face it learnt from draws one), also for a
// reading with marks when no ink stands above the letter and for a Latin reading (its bowl and stem
// make a D) between Thai letters whose best Thai candidate is a look-alike; lo ling (read as so
// suea, or as a Latin a between Thai letters) and mai han-akat only when offered.
void CheckThaiLooplessLetters(LineNode* textLine);
