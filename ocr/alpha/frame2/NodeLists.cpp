/*
 * Keeps a block's lines consistent with their children, reports the work area's node counters and
 * links a newly cut cell into a line. The counts are read from counters the area holds, not by
 * walking the tree.
 */
#include "ocr/alpha/frame2/NodeLists.h"

#include <algorithm>

void RebuildLineBoxes(LineWorkArea& area, LineNode* block)
{
    for (LineNode* line = block->firstChild; line != nullptr;) {
        // The successor is taken first, because the line may be released below.
        LineNode* next = line->next;
        if (line->firstChild == nullptr) {
            RemoveTextLineNode(area, line);
            line = next;
            continue;
        }
        // The box starts inside out so that the first child sets all four sides. Children spanning
        // columns 40 to 60 and 70 to 95 give left 40 and right 95.
        LineBox box {9999, 0, 0, 9999};
        for (LineNode* c = line->firstChild; c != nullptr; c = c->next) {
            box.left = std::min(box.left, c->box.left);
            box.bottom = std::min(box.bottom, c->box.bottom);
            box.right = std::max(box.right, c->box.right);
            box.top = std::max(box.top, c->box.top);
            c->kind = kComponentNode;
            c->owner = line;
        }
        line->box = box;
        line->kind = kTextLineNode;
        line = next;
    }
}

int32_t BlockNodeCount(const LineWorkArea& area)
{
    return area.lineGroups;
}

int32_t LineNodeCount(const LineWorkArea& area)
{
    return area.textLines;
}

int32_t CharacterNodeCount(const LineWorkArea& area)
{
    return area.components;
}

LineNode* InsertCharNodeBefore(LineWorkArea& area, LineNode* owner, LineNode* node, uint8_t* cellBitmap, LineBox box,
    uint16_t shapeFlags, const CellCandidateBlock& record, uint8_t state)
{
    // The node in front of which the cell goes must not be null: its previous link and creation
    // value are read here.
    LineNode* cell = InsertComponentNode(area, owner, node->previous, node, box, node->creationValue);
    if (cell == nullptr)
        return nullptr;
    cell->cellBitmap = cellBitmap;
    cell->positionFlags = static_cast<int16_t>(shapeFlags);
    cell->positionWeight = shapeFlags != 0 ? state : 0;
    // The passes that cut cells keep ten readings a cell.
    constexpr uint16_t kKept = 10;
    cell->result.count = std::min(record.count, kKept);
    // Ten slots are copied whatever the count, so the slots beyond the count carry over too.
    std::copy_n(record.candidates, kKept, cell->result.candidates);
    std::copy_n(record.distances, kKept, cell->result.distances);
    // A negative side is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. The bitmap holds one byte per pixel, with 0 as ink, so a 12 by 20 box has 240 bytes to
    // count.
    const size_t pixels
        = static_cast<size_t>(std::max(box.width(), 0)) * static_cast<size_t>(std::max(box.height(), 0));
    cell->pixelCount = cellBitmap == nullptr ? 0 : static_cast<int32_t>(std::count(cellBitmap, cellBitmap + pixels, 0));
    return cell;
}
