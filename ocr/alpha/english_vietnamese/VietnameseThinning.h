#pragma once

// A cell whose tone the classifier confuses (ẩ, ể, ổ against ầ, ề, ồ) is read again thinned: the
// hook above and the grave differ in stroke weight more than in outline, and a thinned image
// shows the outline alone. The thinning is Zhang and Suen's two-half rule, one table of 256
// entries a half, indexed by the ink pixel's eight neighbours.

#include "ocr/alpha/common/LinePass.h"

#include <array>
#include <cstdint>

// The neighbour code of an ink pixel: up-right 1, up 2, up-left 4, right 8, left 16, down-right 32,
// down 64, down-left 128 (rows counted from the bottom); outside the image is background.
// The entry is 1 when the half keeps the pixel.
using ThinningTable = std::array<uint8_t, 256>;
const std::array<ThinningTable, 2>& ThinningTables();

// Up to the given number of passes over the cell image (0 ink, 255 background); a pass's first
// half reads source with the second table and writes target, its second half reads target with
// the first table and writes source. The passes stop when one clears nothing: source then holds
// the last pass's result and target its first half.
void ThinCellImage(uint8_t* source, uint8_t* target, int32_t width, int32_t height, int passes);

// 1 when the cell's image thinned by one, two or three passes reads the target character first
// before it reads the cell's own first class, else 2 (also when the classifier fails).
int ReclassifyThinnedCell(const LinePass& pass, const LineNode* cell, char16_t target);
