/*
 * Converts between line cells and flat arrays: cells become output records, a one-bit image
 * becomes a byte per pixel, and a candidate block becomes a list of 16-bit values. Each conversion
 * is bounded by its target's capacity or by size checks.
 */
#include "ocr/alpha/frame2/LineResults.h"

#include "ocr/alpha/frame2/CellClassification.h"

uint16_t RecordDistance(const LineNode& node)
{
    if (node.spaceFlag != 0)
        return 0;
    const uint16_t distance = node.result.distances[0];
    // 3200 is stored as 100 and 4095 as 127; from 4096 on the record holds 0xFFFF.
    return distance > 4095 ? uint16_t {0xFFFF} : static_cast<uint16_t>(distance >> 5);
}

void WriteLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results,
    const NodeCodesOf& codesOf, RecordOverflow overflow)
{
    // Boxes count rows from the bottom and records from the top: at height 40, row 30 becomes 9.
    const auto lastRow = static_cast<int16_t>(imageHeight - 1);
    int16_t n = 0;
    NodeCodes codes {};
    for (const LineNode* node = textLine == nullptr ? nullptr : textLine->firstChild;
         node != nullptr && n < LineResultBlock::Capacity; node = node->next) {
        const size_t count = codesOf(*node, codes);
        // Ends the whole walk, so no later, shorter node fills the gap. In the other mode the
        // inner loop cuts a node's codes at the capacity.
        if (overflow == RecordOverflow::DropNode && static_cast<size_t>(n) + count > LineResultBlock::Capacity)
            break;
        const uint16_t distance = RecordDistance(*node);
        // Each code of a node repeats its box and distance.
        for (size_t k = 0; k < count && n < LineResultBlock::Capacity; ++k) {
            LineResultRecord6& record = results.sixField[static_cast<size_t>(n++)];
            record.code = codes[k];
            record.distance = distance;
            record.left = node->box.left;
            record.right = node->box.right;
            record.top = static_cast<int16_t>(lastRow - node->box.top);
            record.bottom = static_cast<int16_t>(lastRow - node->box.bottom);
        }
    }
    results.count = n;
}

std::vector<uint8_t> UnpackCellImage(const BitmapPTR& image)
{
    if (image.header == nullptr || image.bits == nullptr || image.header->bitCount != 1)
        return {};
    const int32_t width = image.header->width;
    const int32_t height = image.header->height;
    if (width < 1 || height < 1 || width > INT16_MAX || height > INT16_MAX)
        return {};
    std::vector<uint8_t> cell(static_cast<size_t>(width) * static_cast<size_t>(height), uint8_t {255});
    UnpackLineBitmap(image, cell.data());
    return cell;
}

// Writes the candidate count, each candidate's length and codes, then the first distance:
// candidates of 1 and 2 codes take 7 values.
bool WriteCellReadings(
    std::span<uint16_t> output, const CellCandidateBlock& record, std::span<const char16_t> (*codesOf)(uint16_t))
{
    size_t n = 0;
    auto put = [&](uint16_t value) {
        if (n < output.size())
            output[n] = value;
        // Counts past the end too, so the final comparison tells whether everything fitted.
        ++n;
    };
    put(record.count);
    for (int i = 0; i < record.count; ++i) {
        const std::span<const char16_t> units = codesOf(record.candidates[i]);
        put(static_cast<uint16_t>(units.size()));
        for (const char16_t c : units)
            put(c);
    }
    put(record.distances[0]);
    return n <= output.size();
}
