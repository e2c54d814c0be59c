/*
 * Turns the children of a finished text line into flat records of code, distance and box. The code
 * form of the tables decides which of the two record arrays is filled, and the count set at the
 * end applies to that array. Spaces carry a fixed code and no distance.
 */
#include "ocr/alpha/common/ResultRecords.h"

#include "ocr/alpha/common/CharClassifier.h"

#include <algorithm>
#include <string_view>

namespace {

// The distance a record carries: the first distance shifted right by 5, or the ceiling above 4095.
uint16_t recordDistance(const LineNode& node, uint16_t ceiling)
{
    const uint16_t distance = node.result.distances[0];
    // A distance of 1600 gives 50 and 4095 gives 127, so either ceiling stays apart from a real
    // value.
    return distance > 4095 ? ceiling : static_cast<uint16_t>(distance >> 5);
}

} // namespace

uint16_t ResultCodeAndDistance(const LineNode& node)
{
    if (node.spaceFlag != 0)
        return kSpaceCode;
    return static_cast<uint16_t>((node.result.candidates[0] & 0xFF) | (recordDistance(node, 255) << 8));
}

void WriteLineResults(
    const LineNode* textLine, int32_t imageHeight, const ClassTables& tables, LineResultBlock& results)
{
    const auto lastRow = static_cast<int16_t>(imageHeight - 1);
    auto place = [&](auto& record, const LineNode& node) {
        record.left = node.box.left;
        record.right = node.box.right;
        // Boxes count rows upward and records downward: in an image 40 rows high, a top of 30
        // becomes 9 and a bottom of 5 becomes 34.
        record.top = static_cast<int16_t>(lastRow - node.box.top);
        record.bottom = static_cast<int16_t>(lastRow - node.box.bottom);
    };
    int16_t count = 0;
    for (const LineNode* child = textLine->firstChild; child != nullptr && count < LineResultBlock::Capacity;
         child = child->next) {
        if (tables.codeForm == CodeForm::CodePage) {
            LineResultRecord5& record = results.fiveField[static_cast<size_t>(count++)];
            record.codeAndDistance = ResultCodeAndDistance(*child);
            place(record, *child);
            continue;
        }
        const bool space = child->spaceFlag != 0;
        const uint16_t code = space ? kSpaceCode : child->result.candidates[0];
        const std::u16string_view cluster = space ? std::u16string_view() : tables.clusterOfCode(code);
        // Tested before the first unit is written, so that a cluster is never cut in half; an
        // empty cluster still takes one record, hence the 1.
        if (static_cast<size_t>(count) + std::max<size_t>(cluster.size(), 1) > LineResultBlock::Capacity)
            break;
        // The units of a cluster share the box and distance of their cell.
        auto write = [&](uint16_t unit) {
            LineResultRecord6& record = results.sixField[static_cast<size_t>(count++)];
            record.code = unit;
            record.distance = space ? uint16_t {0} : recordDistance(*child, UINT16_MAX);
            place(record, *child);
        };
        if (cluster.empty())
            write(code);
        for (const char16_t unit : cluster)
            write(unit);
    }
    results.count = count;
}
