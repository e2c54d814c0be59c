#pragma once

// Latin letters and Thai letters that look alike ("n" and tho thahan, "u" and no nu, "a" and lo ling)
// leave a Thai word partly Latin or a Latin word partly Thai. Each word of the line is decided Thai
// or Latin (an e-mail address is Latin; a word whose Latin look-alikes read as Thai letters make a
// dictionary word is Thai; else its clearly Latin and clearly Thai cells vote), and its cells read in
// the other script take their first candidate of the word's script.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/ByteReader.h"

#include <cstdint>

// Word decisions.
enum class ThaiWordScript : uint8_t { Latin = 1, Thai = 2, ThaiWord = 3, Undecided = 4 };

// The Thai letter a Latin look-alike stands for ("n" U+0E17, "u" U+0E19 ...); any other code as it is.
char16_t LatinToThaiLookAlike(char16_t code);
// The same for the class of a single code; a combined class as it is.
uint16_t LatinToThaiLookAlikeClass(uint16_t cls);
// The same for each code of a zero-ended string, in place.
void LatinToThaiLookAlikes(char16_t* text);

// The Latin letter a Thai look-alike stands for (U+0E17 "n", U+0E19 "u" ...); any other code as it is.
char16_t ThaiToLatinLookAlike(char16_t code);
uint16_t ThaiToLatinLookAlikeClass(uint16_t cls);
void ThaiToLatinLookAlikes(char16_t* text);

// True for the Latin letters that look like Thai ones ("I" "J" "K" "O" "S" "U" "a" "k" "l" "n" "o" "s"
// "u" "w" "W") and the Thai letters that look like Latin ones.
bool IsThaiLatinLookAlike(char16_t code);

// Decides and aligns every word of the line; imageWidth tells whether the last cell ends at the
// image's edge (a cut glyph, which counts as a Latin look-alike); dictionary is "dict_th.dat".
void ResolveThaiLatinWords(int32_t imageWidth, LineNode* textLine, ByteReader dictionary);
