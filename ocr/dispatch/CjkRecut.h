#pragma once

// Corrections of horizontal CJK lines recognised turned a quarter (rotation 1 or 3), where signs
// and the bars of the numerals one, two and three come back read sideways: two stacked points
// become a colon (a point over a comma a semicolon), and suspicious cells (a tall dash, the
// numerals, narrow tall cells) are cut into their ink columns and named by how many there are.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CjkCellImage.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

#include <array>
#include <cstdint>

// The codes of the numerals one, two and three in the language's code page (Big5 for codes other
// than 2-4).
std::array<uint16_t, 3> CjkNumeralsOneToThree(uint16_t language);

void MergeStackedDots(PageNodePool& pool, PageNode* line);
// Always 0.
int RecutRotatedCjkCells(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line);

// Cuts the cell's box out of the page (turned by cropRotation 0 or 2) and inserts a piece before
// the cell for every ink column run wider than one column: 1 + the number of pieces, or 0 when the
// crop failed. With classValue 0 the pieces are unrecognised (first candidate 0) and trimmed to
// their ink; otherwise each keeps the cut's height and is classified by the line language's CJK
// recogniser, and with keep set the pieces stay only when their mean first distance beats the
// cell's (else they are freed and the answer is 0).
int RecutCjkCell(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* cell, int cropRotation,
    uint16_t classValue, bool keep);

// The shape flags of a piece of width x height on a line whose characters measure meanSize.
void SetPieceShapeFlags(CjkCellImage& record, int32_t width, int32_t height, int32_t meanSize);
