#pragma once

// The writers that turn a recognised line of the page tree, or a recogniser's LineResultBlock,
// into the engine's interface records: Unicode codes and rows counted from the top of the page.
// A line is written in its present order unless it reads backwards: a vertical line (direction 1)
// with rotation 1 or 2, or a horizontal one with rotation 2 or 3, is first sorted by descending
// left edge. Vertical boxes are turned back into the page frame (TransformBox type 1).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineResultBlock.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// The Chinese set a line's codes are given in: the code's own set (16 for code 1, 32 for code 2)
// when the Chinese set and the class word share a bit, else the other one; 0 for other codes.
int32_t outputSetOf(const OcrRecogParams& params);

// Writes the line's characters into out and ends the list. 1 when every character was written; 0
// when the line is none (the end record is then the first record) or the list was cut: after
// capacity - 1 records the last one written becomes the end record, so at most capacity - 2
// characters are delivered. Only the image's width and height are read.
int WriteCharResults(
    PageNode* line, const BitmapPTR& image, const OcrRecogParams& params, OcrCharResult* out, int32_t capacity);

// The best candidate codes of the line as a zero-terminated byte string (a double-byte code lead
// byte first) of at most size bytes. 1 when all were written; 0 for no line (nothing written) or a
// cut text (the byte that reached size - 1 becomes the terminator).
int WriteLineText(PageNode* line, const OcrRecogParams& params, char* buffer, int32_t size);
// The best candidate codes of a line whose codes are UTF-16 units already (the six-field languages),
// one unit a character, zero-terminated, in at most size units. 1 when all were written; 0 for no
// line or a cut text (ended at size - 1 units).
int WriteLineUnits(PageNode* line, const OcrRecogParams& params, char16_t* text, int32_t size);

// The code bytes of the first min(count, size - 1) five-field records, zero-terminated; 1.
int LineResultsToText(const LineResultBlock& block, char* buffer, int32_t size);

// OcrCharResult records made straight from a five-field block, its line-image boxes placed in the
// page by the rotation and the line's box. 1 when every record fitted, else 0; 0 with only the end
// record for no line.
int WriteLineResultsAsCharResults(const LineResultBlock& block, const BitmapPTR& image, const OcrRecogParams& params,
    PageNode* line, OcrCharResult* out, int32_t capacity);

// The line with the given index, counting from 0 over the lines of all blocks in tree order; none
// when the tree has fewer lines.
PageNode* FindLineByIndex(const PageNodePool& pool, int32_t index);
