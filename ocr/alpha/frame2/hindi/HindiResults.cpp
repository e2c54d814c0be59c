#include "ocr/alpha/frame2/hindi/HindiResults.h"

#include "ocr/alpha/frame2/hindi/HindiClasses.h"

namespace {

constexpr uint16_t kSpace = 0x0020;

uint16_t recordDistance(const LineNode& node)
{
    const uint16_t distance = node.result.distances[0];
    return distance > 4095 ? uint16_t {0xFFFF} : static_cast<uint16_t>(distance >> 5);
}

} // namespace

void WriteHindiLineResults(const LineNode* textLine, int32_t imageHeight, LineResultBlock& results)
{
    const auto lastRow = static_cast<int16_t>(imageHeight - 1);
    int16_t n = 0;
    auto write = [&](const LineNode& node, uint16_t code, uint16_t distance) {
        LineResultRecord6& record = results.sixField[static_cast<size_t>(n++)];
        record.code = code;
        record.distance = distance;
        record.left = node.box.left;
        record.right = node.box.right;
        record.top = static_cast<int16_t>(lastRow - node.box.top);
        record.bottom = static_cast<int16_t>(lastRow - node.box.bottom);
    };
    bool heldBack = false;
    for (const LineNode* node = textLine == nullptr ? nullptr : textLine->firstChild;
         node != nullptr && n < LineResultBlock::Capacity; node = node->next) {
        if (node->spaceFlag != 0) {
            write(*node, kSpace, 0);
            heldBack = false;
            continue;
        }
        const uint16_t distance = recordDistance(*node);
        const uint16_t cls = node->result.candidates[0];
        const std::span<const char16_t> units = GetHindiClassSequence(cls);
        if (static_cast<size_t>(n) + units.size() > LineResultBlock::Capacity)
            break;
        bool holds = false;
        for (size_t k = 0; k < units.size(); ++k) {
            const char16_t c = units[k];
            if (c == kZeroWidthJoiner) {
                if (k + 2 == units.size() && units[k + 1] == kLeftVowelSign) {
                    holds = true;
                    break;
                }
                continue;
            }
            write(*node, c, distance);
            if (k + 1 == units.size() && c == kVirama && n < LineResultBlock::Capacity)
                write(*node, kZeroWidthNonJoiner, distance);
        }
        // The held-back sign belongs after a consonant of one code; anything else drops it.
        if (heldBack && cls >= 96 && cls < kHindiSingleClasses && DevanagariCharCategory(kHindiSingleCodes[cls]) == 2
            && n < LineResultBlock::Capacity)
            write(*node, kLeftVowelSign, distance);
        heldBack = holds;
    }
    results.count = n;
}
