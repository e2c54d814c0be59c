#pragma once

// The Vietnamese module's own entry points beside those the frame gives every module
// (InitVietnameseEngine, RecognizeVietnameseLine, RecognizeVietnameseChar ...,
// FirstFrameEntryPoints.h): its word look-up over the mapped "dict_vn.dat", the class of a code, the
// vowel families and the word walk of a cell list. The fold and search are the word services'
// (ocr/words/VietnameseWords.h), so that the base-form reduction answers as the module does.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/words/VietnameseWords.h"

#include <cstdint>

// 0 the word (zero-terminated) is in the module's dictionary; -1 it is not, or its length is outside
// 2 .. 20; -2 no dictionary is mapped or it holds no word of that length.
int LookupVietnameseWord(const char16_t* word);

// The class of a code of the module's character set; 255 for any other code (no class).
inline constexpr uint16_t kNoVietnameseClass = 255;
uint16_t VietnameseCodeToClass(uint16_t code);

// 1 a capital O with a mark (Ò ... Ợ), 2 the small ones, 3 a capital U with a mark, 4 the small
// ones; 0 for any other class, the plain O o U u included.
int VietnameseVowelFamily(int cls);

// The next word of a cell list from start on, over cells whose candidates are classes: spaces and
// ASCII signs before it are passed over; a sign or space ends it, but a "/" with a word cell after
// it belongs to the word when joinSlash is set. The word is written lower-cased into word (room for
// 22 units, at most 21 stored, zero-terminated); first is its first cell and after the cell behind
// the one that ended it (none at the line's end; both none when no word is left). Answers 1.
int NextVietnameseWord(LineNode* start, LineNode** first, LineNode** after, char16_t* word, bool joinSlash);
// The same walk over the cells of a converted line, whose candidates are codes.
int NextVietnameseCodeWord(LineNode* start, LineNode** first, LineNode** after, char16_t* word, bool joinSlash);

// The number of units "0" to "9" of a zero-terminated text.
int CountUtf16Digits(const char16_t* text);
