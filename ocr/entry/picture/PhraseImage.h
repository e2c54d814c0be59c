#pragma once

// The phrase image a pen-camera caller may ask for: the 1-bit cut-out of the phrase it read, with
// the phrase list's boxes moved into it; vertical phrases are turned to run across and, with
// character boxes, laid out again in one evenly spaced row.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"

#include <cstdint>
#include <span>

// Cuts the widest (orientation 32: tallest) of the list's first two phrases out of the work image
// (whose pixels are factor times the list's) into out, moves the list's boxes into it and, for
// vertical text, turns it by 270 degrees. With character boxes a vertical phrase is laid out again
// (RelayoutPhraseImage) and a horizontal list is written without them. 1; -1 when the cut fails
// or the list holds no phrase.
int MakePhraseBinaryImage(OcrModeMask mask, int orientation, std::span<uint16_t> list, BitmapPTR& out,
    bool characterBoxes, const BitmapPTR& work, int32_t factor);

// Lays the characters of the list's longest phrase out in one row with even widths, heights and
// gaps in a new picture that replaces the phrase image; the list becomes that phrase with the union
// of its new boxes, without character boxes. 1; -1 no memory; 0 a cut that fails (the image and
// the list stay as they were).
int RelayoutPhraseImage(BitmapPTR& image, OcrModeMask mask, std::span<uint16_t> list);

// Copies the source's pixels into the target from (x, y), rows from the top, cut off at the
// target's edges. 1; -1 when (x, y) lies outside the target.
int PasteBinaryImage(BitmapPTR& target, const BitmapPTR& source, int32_t x, int32_t y);
