#pragma once

// Characters written back into a Chinese line that are clearly wider than the line's Chinese
// character (several characters run together) are cut into pieces of the typical width, each
// trimmed to its ink and read, and the node becomes one node per piece.

#include "ocr/cjk/chinese/ChineseLineWork.h"

#include <cstdint>
#include <vector>

// Only on lines turned by 0 or 180 degrees whose Chinese character size is known.
void RecutWideChineseCells(ChineseLineWork& work);

// The cut positions of the node's box into pieces of about the line's Chinese width, the pieces
// trimmed to their ink; answers the number of pieces written (at most maxPieces).
int32_t CutWideNodeBoxes(
    const PageNode& node, const ChineseLineWork& work, std::vector<PageBox>& pieces, int32_t maxPieces);

// The pieces of the box between the cuts, each trimmed to its ink in the page; pieces without ink
// are dropped. A vertical line's pieces are turned to the page for the trim and back.
int32_t TrimCutBoxes(const ChineseLineWork& work, PageBox nodeBox, const std::vector<int32_t>& cuts,
    std::vector<PageBox>& pieces, int32_t maxPieces);
