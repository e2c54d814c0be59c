#pragma once

// A ϊ whose diaeresis was grouped with the letter before it: the recheck of joined cells offers the
// dots it would cut off that letter, and the Greek module gives them to the iota after it when the
// two read as one letter with a diaeresis.

#include <cstdint>

struct FirstFrameLinePass;
struct LineNode;

// The cut part is rows firstRow..lastRow of the cell's bitmap. When the next cell reads "i" or ί,
// the part, cropped to its ink columns, ends less than half the next cell's width before it and
// its top lies within 2 rows of the next cell's top, the next cell is read again with the part;
// read as Ϊ or ϊ it takes the joined bitmap, box and reading and is marked merged.
void JoinCutDiaeresisToIota(const FirstFrameLinePass& pass, LineNode* cell, int32_t firstRow, int32_t lastRow);
