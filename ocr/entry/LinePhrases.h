#pragma once

// Whole lines of a page tree written as phrases: the text between two pen points over several
// lines, and every line of a tree as one phrase each (the image phrase entry).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <span>

struct PenPoint {
    int32_t x;
    int32_t y; // rows from the top
};

// The lines named by their indices, in order, each as one record: the first from the phrase at
// the first point, the last up to the phrase at the second point, the others whole. CJK codes
// (1-4) find the phrase's ends along the line, others by cutting words. A line that cannot be read
// or whose ends cross is left out; writing stops when the list is full. 0; -1 without a tree or
// lines, or no memory.
int WriteLinesBetweenPoints(PageNodePool* pool, std::span<const int32_t> lineIndices, PenPoint first, PenPoint second,
    const BitmapPTR& page, int32_t interpolation, OcrModeMask mask, std::span<uint16_t> phraseList);

// Every line of the tree as a record of its characters, read in its own direction; boxes halved
// when interpolation > 0 and then moved by the clip origin. A line that cannot be read is left
// out. 0; -1 without a tree or memory.
int RecognizePageTreeToPhraseList(int32_t originX, int32_t originY, PageNodePool* pool, int32_t interpolation,
    OcrModeMask mask, std::span<uint16_t> phraseList, const BitmapPTR& page);

// The mask with its orientation bits replaced by the line's direction.
OcrModeMask MaskForLineDirection(OcrModeMask mask, const PageNode& line);
