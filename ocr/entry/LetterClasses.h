#pragma once

// The character classes that phrase cutting and line joining test on the first candidate of a
// recognised character: letters of the mode's language, symbols, CJK characters and numerals.

#include "ocr/core/PageBox.h"

#include <cstdint>

// 1 for A-Z and a-z; otherwise the unit's byte in the language's code page decides: 192-255 for
// codes 6-25, with Greek (25) 162 and 184-191 but 187 and 189, Russian (17) 168 and 184, and the
// Central European codes 18-24 their further letters; a unit the code page cannot write is no
// letter. Hindi (33), Vietnamese (30) and Arabic (28) by their Unicode blocks. Else 0.
int IsLetterOfLanguage(uint16_t unit, uint16_t language);

// 1 for U+3400-U+FAFF, the CJK radicals of the phrase model, hiragana U+3041-U+3093, katakana
// U+30A1-U+30F6 and U+30FC.
int IsCjkOrKana(uint16_t unit);

// 0 for U+0000, U+FFFF, letters of the language, ASCII digits and CJK characters; 1 otherwise.
int IsSymbolChar(uint16_t unit, uint16_t language);

// 1 for the ideographs one to ten.
int IsCjkNumeral(uint16_t unit);

// 1 for ":" and the ideographic full stop.
int IsColonOrIdeographicFullStop(uint16_t unit);

// 1 when the point lies in the box (rows from the bottom: bottom <= y <= top).
int PointInPageBox(const PageBox& box, int32_t x, int32_t y);
