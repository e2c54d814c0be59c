#pragma once

// The correction stages of an Arabic line, after its cells are classified: which gaps
// between pieces are word spaces, by a width threshold learnt from the line's own gaps; and the
// script of each word as a whole, where glyphs look alike across scripts (l, I, 1, | and the
// isolated alef; 0, o and the Arabic-Indic zero): look-alike readings of a word's minority kind
// give way to a candidate of its majority kind; and the conversion of the cells' classes to codes.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"

#include <cstdint>

// Keeps the space nodes wider than the line's threshold (at least 8 columns, or a third of the
// ascender height on a line whose tall letters are shorter than 24 rows, never below 2; at most the
// ascender height unless that is below the floor), each spanning the columns between its neighbours; removes the
// others. Nothing changes when no gap of 2 columns or more and below twice the ascender height is
// there to learn from.
void FilterArabicSpaces(LineWorkArea& area, LineNode* textLine, int32_t ascenderHeight);

// The last stage: every cell's first candidate becomes the code its record carries
// (ArabicRecordCode); the others keep their classes. No stage makes a mark of its own node yet, so
// none lies below.
void ConvertArabicClassesToCodes(LineNode* textLine);

// Moves, in each word, the look-alike readings of its minority kinds to a candidate of its
// majority kind (Arabic letters, digits, Latin letters, or Arabic-Indic digits). In an Arabic word
// a cell takes an Arabic letter among its first three candidates within 1.5 times its distance; a
// Latin letter between two Arabic letters takes one of the first three at any distance.
void HarmonizeWordScripts(LineNode* textLine);
