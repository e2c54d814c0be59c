#pragma once

// The parts the Thai splitting passes cut a cell into: a column range of a node's cell with its rows
// trimmed to its ink, read as a cell of its own and placed between the node's neighbours by the
// line's levels; and the two ways a part enters the line (a new node in front of the cut node, or
// the cut node itself taking it).

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <memory>

// What the splitting passes read and change a line with: the glyph size W x H the parts are read
// at, the request's class value and the line's cell slant flag.
struct ThaiSplitContext {
    const ThaiModule& module;
    ThaiWorkPair& pair;
    LineWorkArea& area;
    const BitmapPTR& lineImage;
    uint16_t classValue;
    int32_t W;
    int32_t H;
    bool slanted;
};

// The state byte of a part that has shape flags.
inline constexpr uint8_t kThaiCellPartState = 64;

struct ThaiCellPart {
    LineBox box {};
    std::unique_ptr<uint8_t[]> bitmap;
    CellCandidateBlock record;
    uint16_t flags = 0;
    uint32_t fit = 0; // the distance of the first candidate that fits the flags
    uint16_t cls() const { return record.count > 0 ? record.candidates[0] : uint16_t {0xFFFF}; }
};

// The white columns to the node's neighbours, 100 where a neighbour is missing or a space, never
// below 0.
void ThaiNeighbourGaps(const LineNode* node, int32_t& left, int32_t& right);

// Columns first..last of the node's cell, read between previous and next; false when the range is
// not in the cell, memory fails or the part cannot be read.
bool ReadThaiCellPart(const ThaiSplitContext& context, const LineNode* node, int32_t first, int32_t last,
    const LineNode* previous, const LineNode* next, ThaiCellPart& part);

// The part's candidates reordered by its shape flags as a node's would be.
void PromoteThaiCellPartCandidate(const ThaiModule& module, ThaiCellPart& part);

// The part as a new classified node in front of node under its owner (the part's bitmap then the
// node's); none, the part kept, when no node can be had.
LineNode* PlaceThaiCellPartBefore(const ThaiSplitContext& context, LineNode* node, ThaiCellPart& part);
// The node takes the part in place of its own cell (bitmap, box, reading, flags, ink count).
void GiveThaiCellPartToNode(LineNode* node, ThaiCellPart& part);
