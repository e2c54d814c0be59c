#pragma once

// Line joining: turns a line list (ocr/entry/LineList.h) into running text. At every line end it
// decides, from the geometry of the lines (character size, line gaps, indentation, alignment of the
// line ends) and the characters at the ends, whether the next line continues directly, continues
// after a word-breaking hyphen (which is removed), continues after a space, or starts a new
// paragraph, and writes a separator record (space or newline) where one is needed. Horizontal and
// vertical text, CJK lines without word spaces and alphabetic text alike; pieces of one alphabetic
// text row that layout analysis cut apart are first put back together.

#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"

#include <cstdint>

// Joins the list in place, every line of it, within the capacity: when separators would overflow
// it, the line being written keeps the characters that leave room for its line record, which then
// ends the list. The line records' first candidates are 0 when handed out. 0; -1 when a work table
// cannot be had (the list untouched).
int JoinRecognizedLines(OcrModeMask mask, OcrCharResult* list, int32_t capacity);
