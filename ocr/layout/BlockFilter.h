#pragma once

// The block filter that ends block grouping, and the block order that starts the layout stage.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// The most blocks a page keeps; the filter frees the smallest beyond it.
inline constexpr int32_t kMaxTextBlocks = 70;

// What FilterTextBlocks answers.
namespace TextBlockFilter {
inline constexpr int Done = 1;
// Blocks beyond kMaxTextBlocks were freed: the page had more text than it hands on.
inline constexpr int Truncated = 2;
} // namespace TextBlockFilter

// Frees the blocks that are not text (huge or mixed characters, clusters of small doubtful blocks,
// lines of irregular specks, blocks one pixel thin) and keeps at most kMaxTextBlocks, largest first.
// sizeA and sizeB are the page's character sizes. Done, or Truncated.
int FilterTextBlocks(PageNodePool& pool, uint16_t language, int32_t sizeA, int32_t sizeB, const BitmapPTR& image);

// True when the line's characters are mostly specks or spread widely in size (size: the smaller
// character size of the page).
bool IsIrregularLine(const PageNode* line, int32_t size);

// Sorts the top-level blocks by the top edge of their page-frame box, highest first.
void SortBlocksByTop(PageNodePool& pool, const BitmapPTR& image);
