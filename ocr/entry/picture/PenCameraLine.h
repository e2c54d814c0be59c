#pragma once

// The line a pen camera means: the strip it sees holds the line under the pen tip whole and its
// neighbours cut at the top and bottom, so the pen's line is the lowest one whose characters at the
// pen column have the text's size. A slanted strip is straightened first. Vertical text is looked
// at in the frame of a quarter-turned picture, its boxes reflected there and back.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Maps the box for a quarter turn of a W x H picture (90 or 270; other angles leave it), edges
// put back in order.
void ReflectBoxQuarterTurn(int32_t width, int32_t height, PageBox& box, int angle);

// Maps a line and its characters (type 1: 270, 2: 90) and sorts the characters again.
void ReflectLineBoxes(int32_t width, int32_t height, PageNode* line, int type);

// The pen's line for the pen column (x, or y for orientation 32); the strip box from the strip
// clean-up (left edge -1: none). Falls back to ChooseLineNearPoint, and Arabic and Hindi use it
// directly. The index, or -3 for none.
int ChoosePenCameraLine(PageNodePool* pool, int orientation, int32_t x, int32_t y, OcrModeMask mask,
    const BitmapPTR& image, const PageBox& strip);

// 1 when the character and those touching it run as a ruled stroke: at least three times as wide
// as high plus 3, over 15 % of the picture, one row of it more than 90 % black.
int IsRuleStroke(int orientation, OcrModeMask mask, const PageNode& character, const BitmapPTR& image);

// Slopes steeper than this (dy / dx, in thousandths) are straightened.
inline constexpr int32_t kDeskewSlopePerMille = 35;

// Turns the image in place when the pen's line, from the character nearest the pen column to its
// ends, slopes by more than 3.5 %. 1 turned (the caller finds the lines again), 0 not.
int DeskewPenCameraImage(PageNodePool* pool, BitmapPTR& image, int orientation, int32_t x, int32_t y, OcrModeMask mask,
    const PageBox& strip);
