#pragma once

// The word a cut of a Vietnamese cell is weighed in: the letters around the cell, lower-cased, with
// the cell's letter once for each piece, at most 21 letters; a cut whose pieces make a dictionary
// word there reads better by a sixth. The splitting stages of the frame take these words through
// the module's split rules.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The longest word gathered around a cell.
inline constexpr int kVietnameseWordAroundCell = 21;

// Writes the word around the cell into word (room for 21 + slots units and the terminator): the
// cell's letter slots times, zero-terminated. length is 0 for a missing cell or one that is a space
// or a sign; else the letters gathered (the copies not counted). position, the index of the cell's
// first copy, keeps the caller's value unless the cell was reached.
void GatherVietnameseWordAroundCell(const LineNode* cell, char16_t* word, int* position, int* length, int16_t slots);

// Writes the n pieces' letters into the word from position on and looks it up: true when it is a
// dictionary word, each distance then 5/6 of itself; false, nothing lowered, when a piece is a
// digit or a sign or the word is not found.
bool CheckVietnameseWordWithPieces(
    uint16_t* distances, const uint16_t* classes, int16_t n, char16_t* word, int position);

// The units "0" to "9" of the zero-terminated word outside its units start .. start + length - 1.
int CountUtf16DigitsOutsideSpan(const char16_t* word, int start, int16_t length);
