#pragma once

// The geometric tests that tell a Thai consonant from its look-alikes: a small loop (do dek and to
// tao, tho thung and pho samphao), a notch in the top (cho chang and so so), a tall ascender (bo
// baimai and po pla, pho phueng and fo fa), a tail (ro ruea and wo waen). Each takes the consonant's
// main ink component of the cell and the code it is read as, and answers the code the shape says
// or 0 when it takes no decision (also when memory runs out).

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiGlyphMeasures.h"

// The arguments every consonant test takes.
struct ThaiGlyphSubject {
    const ThaiCellMask& mask;
    const LineNode* node;
    const BitmapInkComponent& component;
    char16_t code;
};

char16_t ResolveDoToShape(const ThaiGlyphSubject& s);
char16_t ResolveAscenderShape(const ThaiGlyphSubject& s);
char16_t ResolveNoBoMoShape(const ThaiGlyphSubject& s);
char16_t ResolvePhoShape(const ThaiGlyphSubject& s);
char16_t ResolveThoHoShape(const ThaiGlyphSubject& s);
char16_t ResolveThoThungShape(const ThaiGlyphSubject& s);
char16_t ResolveRoRuaShape(const ThaiGlyphSubject& s);
char16_t ResolveChoShape(const ThaiGlyphSubject& s);
char16_t ResolveLoLingShape(const ThaiGlyphSubject& s);
char16_t ResolveSaraAiShape(const ThaiGlyphSubject& s);
char16_t ResolveChoChanShape(const ThaiGlyphSubject& s);

// The test of a consonant code (the sara ai maimalai test only for a cell of that one code): its
// answer, or 0 for a code without a test.
char16_t ResolveThaiConsonantShape(const ThaiGlyphSubject& s, bool singleCode);
