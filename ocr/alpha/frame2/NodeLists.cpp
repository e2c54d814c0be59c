#include "ocr/alpha/frame2/NodeLists.h"

#include <algorithm>

void RebuildLineBoxes(LineWorkArea& area, LineNode* block)
{
    for (LineNode* line = block->firstChild; line != nullptr;) {
        LineNode* next = line->next;
        if (line->firstChild == nullptr) {
            RemoveTextLineNode(area, line);
            line = next;
            continue;
        }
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
