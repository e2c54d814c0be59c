#pragma once

// The six-field records of a line read by a module with a class table of its own (Hindi, Thai): each
// node's codes with its box and distance, rows counted down from the image's top row, never more
// than 512 records. What codes a node writes is the module's.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineResultBlock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Room for the codes of one node.
using NodeCodes = std::array<char16_t, 8>;
// A node's codes into the array (a space node's too, in the line's order, so that the module can
// carry what one node leaves to the next); their number.
using NodeCodesOf = std::function<size_t(const LineNode& node, NodeCodes& codes)>;

// What happens to a node whose codes no longer fit: left out with everything after it, or written
// as far as they fit.
enum class RecordOverflow : uint8_t { DropNode, SplitNode };

// A node's record distance: its best distance / 32, 65535 above 4095; 0 for a space node.
uint16_t RecordDistance(const LineNode& node);

// Writes the records of the text line's children and their count.
void WriteLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results,
    const NodeCodesOf& codesOf, RecordOverflow overflow);

// The whole 1-bit image as one cell bitmap (0 ink, 255 background, rows as stored), for a module's
// single-character call; empty for an image that is not 1-bit or whose sides lie outside 1-32767.
std::vector<uint8_t> UnpackCellImage(const BitmapPTR& image);

// The readings of one cell for a module's single-character call: the candidate count, then for each
// candidate its number of codes and the codes, then the best distance. False when the output cannot
// hold them.
bool WriteCellReadings(
    std::span<uint16_t> output, const CellCandidateBlock& record, std::span<const char16_t> (*codesOf)(uint16_t));
