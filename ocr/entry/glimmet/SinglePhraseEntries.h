#pragma once

// The single-phrase forms of the pen-camera entry points: pixels in, character records out (code,
// left, top, right, bottom; rows from the top of the picture turned upright; a record of code 0
// ends the list). The line-rectangle form reads the outside box list in place of the process.
//
// Every buffer comes with its length: the pixels must fit theirs, the records are written within
// the output's capacity (16-bit values), and the upright picture's rows are handed back only into
// out rows that hold them whole.

#include "ocr/core/OcrModeMask.h"
#include "ocr/entry/glimmet/GlimmetRun.h"

#include <cstdint>
#include <span>

// Where the upright picture goes when the caller wants it: its width and height, and its rows
// (stride x height bytes) when they fit.
struct UprightPicture {
    uint16_t size[2] = {0, 0};
    std::span<uint8_t> rows;
    bool rowsWritten = false;
};

// The turn type (1-4) with the records written; -100 no pixels; -102 no class flags for the mode;
// -1 a depth the engine does not read or rows that do not fit their span; a process error code
// (above 4) unchanged with nothing written.
int32_t OcrRecognizeSinglePhrase(const GlimmetPixels& pixels, OcrModeMask mode, int32_t orientation,
    uint8_t processFlag, std::span<uint16_t> output, UprightPicture* upright);

// As OcrRecognizeSinglePhrase over the BMP file in memory (uncompressed, depth 1, 8, 24 or 32; a
// top-down file is turned over into a copy; the caller's bytes are only read). -100 for no
// bytes or a width or height of 0; -1 for a file whose headers or rows do not fit its length.
int32_t OcrRecognizeSinglePhraseFromBmpImage(std::span<const uint8_t> file, OcrModeMask mode, int32_t orientation,
    uint8_t processFlag, std::span<uint16_t> output, UprightPicture* upright);

// 0 with the records of the first line of the outside box list, regrouped over the picture; -100 no
// pixels; a grouping error code unchanged with nothing written.
int32_t OcrExtractLineRects(const GlimmetPixels& pixels, OcrModeMask mode, int32_t orientation, uint8_t processFlag,
    std::span<const uint16_t> boxList, std::span<uint16_t> output);
