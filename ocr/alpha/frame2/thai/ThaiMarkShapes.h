#pragma once

// The geometric tests of the small Thai marks the classifier confuses: the upper vowels sara i, ii,
// ue and uee with maitaikhu and thanthakhat; the tone marks with nikhahit and mai han-akat; sara uu
// against the tail of yo ying. Each takes the mark's ink component of the cell and answers the code
// its shape says, or 0 when it takes no decision (also when memory runs out).

#include "ocr/alpha/frame2/thai/ThaiConsonantShapes.h"

// U+0E34-U+0E37, U+0E47, U+0E4C or 0.
char16_t ResolveUpperVowelShape(const ThaiGlyphSubject& s);
// U+0E35-U+0E37 or 0.
char16_t ResolveSaraUeShape(const ThaiGlyphSubject& s);
// U+0E31, U+0E48-U+0E4D or 0; the subject's code is the mark the cell is read as.
char16_t ResolveToneMarkShape(const ThaiGlyphSubject& s);
// U+0E39, U+0E0D or 0.
char16_t ResolveSaraUuShape(const ThaiGlyphSubject& s);

// How often a line p, scanned from position size - 2 down to size / 3 + 1, drops by step or more to
// the left of a position after it last dropped to the right: the spikes of a mark's top. Their
// positions go to spikes, at most `room` of them; the count stops there.
int32_t CountThaiSpikes(std::span<const int32_t> p, int32_t step, int32_t room, std::vector<int32_t>* spikes);
