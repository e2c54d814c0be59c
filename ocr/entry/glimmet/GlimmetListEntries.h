#pragma once

// The list forms of the pen-camera entry points: a whole pen-camera picture (or its outside box
// list) recognised into COCRChar objects with the turn of its text, and the binarisation of a
// packed picture for the process. The picture of the pen option record is a packed bitmap whose
// rows fit its header.

#include "ocr/core/ModeOptions.h"
#include "ocr/entry/glimmet/GlimmetRecords.h"

#include <cstdint>
#include <span>

// 0 with the record filled (turn type, the picture turned upright, its COCRChar list; release it
// with ReleaseGlimmetResult); -100 no picture; -102 no class flags; a process error code (above 4)
// unchanged with the record cleared.
int32_t OcrGlimmetRecognize(const PenOptionRecord& options, GlimmetResultRecord& result);
// As OcrGlimmetRecognize, the characters coming from the outside box list.
int32_t OcrGlimmetExtractLines(
    const PenOptionRecord& options, std::span<const uint16_t> boxList, GlimmetResultRecord& result);

// 0 with a new 1-bit packed picture in the slot (std::free), binarised with option 9; -1 on failure.
int32_t OcrBinarizeForGlimmet(const BitmapInfoHeader* picture, BitmapInfoHeader** output);

// The process flag: one engine-wide byte, 1 until set (and again after the engine state's reset),
// handed to the process with every picture. The first value is not read.
void SetGlimmetProcessFlag(int32_t unused, uint8_t flag);
uint8_t GlimmetProcessFlag();
