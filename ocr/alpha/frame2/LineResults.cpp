#include "ocr/alpha/frame2/LineResults.h"

uint16_t RecordDistance(const LineNode& node)
{
    if (node.spaceFlag != 0)
        return 0;
    const uint16_t distance = node.result.distances[0];
    return distance > 4095 ? uint16_t {0xFFFF} : static_cast<uint16_t>(distance >> 5);
}

void WriteLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results,
    const NodeCodesOf& codesOf, RecordOverflow overflow)
{
    const auto lastRow = static_cast<int16_t>(imageHeight - 1);
    int16_t n = 0;
    NodeCodes codes {};
    for (const LineNode* node = textLine == nullptr ? nullptr : textLine->firstChild;
         node != nullptr && n < LineResultBlock::Capacity; node = node->next) {
        const size_t count = codesOf(*node, codes);
        if (overflow == RecordOverflow::DropNode && static_cast<size_t>(n) + count > LineResultBlock::Capacity)
            break;
        const uint16_t distance = RecordDistance(*node);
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
