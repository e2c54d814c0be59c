#pragma once

// Reading one block of a page layout: its box cut out of the picture and binarised (doubled for
// small text), the ink of other blocks painted white, its lines found and read into a line list.
// The layout-block entries and the context model share it.

#include "ocr/entry/picture/PictureEntryPoints.h"
#include "ocr/entry/picture/PictureWork.h"

#include <memory>

// Blocks whose mean character size is below this are read at twice their size.
inline constexpr int16_t kSmallBlockCharSize = 46;
// An Arabic block is doubled only below this: its recogniser learnt print of 16 to 44 pixels, and
// reads 32-pixel print, doubled past that, worse than at its own size.
inline constexpr int16_t kSmallArabicBlockCharSize = 27;

struct BlockReading {
    PixelImage image;
    bool halveBlock = false;
    OcrModeMask mask = 0;
    DaBlock* block = nullptr;
    DaOverlap* overlaps = nullptr;
    const PenGroupingBoxes* grouping = nullptr; // painted white when given and not choosing the scale
    bool chooseScale = false; // the text's size decides the doubling, no painting
};

// The block's work image: halves the block record when asked, clamps its box to the picture
// (region), binarises it and paints white what is not the block's. 0 or more done (doubled tells
// whether it was doubled; lines holds the lines when choosing the scale found them); -1 no memory;
// a binarisation code.
int PrepareBlockImage(
    const BlockReading& reading, PictureRect& region, OwnedBitmap& work, FoundLines& lines, int32_t& doubled);

// The picture with rows stored bottom row first: a negative height is turned over into flipped,
// which owns the rows then. False without memory.
bool BottomUpPicture(PixelImage& image, std::unique_ptr<uint8_t, void (*)(void*)>& flipped);
