/*
 * Hands out, links and takes back the nodes that form the tree of one text line. A node comes off
 * the free list, is reset, linked between its siblings, and on removal is unlinked and pushed
 * back. When the free list runs dry, more slots are carved from the first block, and a further
 * block is added by a separate call. Cell bitmaps are raw memory owned by their nodes, so they
 * have to be freed before the pool goes.
 */
#include "ocr/alpha/common/LineWorkArea.h"

#include <algorithm>
#include <new>

namespace {

// Links the next n slots of the pool, in pool order, into the (empty) free list.
void carveSlots(LineWorkArea& area, int32_t n)
{
    // The free list is overwritten, so it must be empty here or its nodes would be lost. Growth
    // raises slotsHandedOut and capacity by the same amount once they are equal, so carving does
    // not run again and this pointer stays within the first block.
    LineNode* first = area.pool + area.slotsHandedOut;
    ChainFreeNodes(first, n);
    area.freeList = n > 0 ? first : nullptr;
    area.slotsHandedOut += n;
}

void pushFree(LineWorkArea& area, LineNode* node)
{
    ReturnNodeToFreeList(area, node);
}

// Unlinks a node from its siblings; the owner's first-child link follows when it was first.
void unlink(LineNode* node, LineNode*& listHead)
{
    // The node's own previous and next keep their old values; link() or the free list overwrites
    // them later.
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        listHead = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
}

// Links a new node after previous (or first in the list) and before next.
void link(LineNode* node, LineNode* previous, LineNode* next, LineNode*& listHead)
{
    node->previous = previous;
    node->next = next;
    if (previous != nullptr)
        previous->next = node;
    else
        listHead = node;
    if (next != nullptr)
        next->previous = node;
}

LineNode* insertChild(LineWorkArea& area, int32_t kind, LineNode* owner, LineNode* previous, LineNode* next,
    LineBox box, int16_t creationValue)
{
    // The allocation sets the node's own links but leaves the neighbours alone, so link() has to
    // follow; without a node the owner's list stays as it was.
    LineNode* node = AllocLineNode(area, box, creationValue, kind, previous, next, owner, nullptr);
    if (node != nullptr)
        link(node, previous, next, owner->firstChild);
    return node;
}

} // namespace

void FreeCellBitmap(LineNode* node)
{
    delete[] node->cellBitmap;
    node->cellBitmap = nullptr;
}

bool InitLineWorkArea(LineWorkArea& area, int32_t firstBatch, int32_t growthStep)
{
    // The old blocks are freed before the reset below, which would otherwise drop the pointer to
    // them. When the new block cannot be had, pool stays null and AllocLineNode answers with null.
    FreeLineNodePool(area);
    area = LineWorkArea {};
    area.pool = new (std::nothrow) LineNode[kLineNodeCapacity]();
    if (area.pool == nullptr)
        return false;
    area.capacity = kLineNodeCapacity;
    area.growthStep = growthStep;
    carveSlots(area, std::clamp(firstBatch, 0, kLineNodeCapacity));
    return true;
}

void FreeLineNodePool(LineWorkArea& area)
{
    delete[] area.pool;
    area.pool = nullptr;
    area.grownBlocks.clear();
}

bool GrowLineWorkArea(LineWorkArea& area)
{
    // Growing is refused while a free or uncarved slot is left, because the free list is replaced
    // below. With 1,024 of 1,024 slots handed out, both counters become 2,048.
    if (area.pool == nullptr || area.freeList != nullptr || area.slotsHandedOut < area.capacity)
        return false;
    std::unique_ptr<LineNode[]> block(new (std::nothrow) LineNode[kLineNodeCapacity]());
    if (block == nullptr)
        return false;
    for (int32_t i = 0; i < kLineNodeCapacity; ++i)
        block[static_cast<size_t>(i)].next = i + 1 < kLineNodeCapacity ? &block[static_cast<size_t>(i) + 1] : nullptr;
    area.freeList = block.get();
    area.capacity += kLineNodeCapacity;
    area.slotsHandedOut += kLineNodeCapacity;
    area.grownBlocks.push_back(std::move(block));
    return true;
}

void ReleaseLineWorkArea(LineWorkArea& area)
{
    // Deleting the pool does not free cell bitmaps, so the children of the text line are walked
    // while their nodes still exist.
    if (area.pool != nullptr) {
        if (LineNode* textLine = FirstTextLine(area)) {
            for (LineNode* child = textLine->firstChild; child != nullptr; child = child->next)
                FreeCellBitmap(child);
        }
        FreeLineNodePool(area);
    }
    area.pool = nullptr;
    area.grownBlocks.clear();
    area.freeList = nullptr;
    area.firstLineGroup = nullptr;
}

LineNode* AllocLineNode(LineWorkArea& area, LineBox box, int16_t creationValue, int32_t kind, LineNode* previous,
    LineNode* next, LineNode* owner, LineNode* firstChild)
{
    if (area.pool == nullptr)
        return nullptr;
    if (area.freeList == nullptr) {
        if (area.slotsHandedOut >= area.capacity)
            return nullptr;
        // At least one slot is carved even with a growth step of 0, and never more than are left:
        // with 1,000 of 1,024 handed out and a step of 64, the batch is 24.
        carveSlots(area, std::min(std::max(area.growthStep, 1), area.capacity - area.slotsHandedOut));
    }
    LineNode* node = area.freeList;
    // The link to the next free node is read before InitLineNode wipes it.
    area.freeList = node->next;
    ++area.nodesInUse;
    InitLineNode(node, box, creationValue, kind, previous, next, owner, firstChild);
    return node;
}

void ChainFreeNodes(LineNode* first, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        first[i].cellBitmap = nullptr;
        first[i].next = i + 1 < n ? &first[i + 1] : nullptr;
    }
}

void InitLineNode(LineNode* node, LineBox box, int16_t creationValue, int32_t kind, LineNode* previous, LineNode* next,
    LineNode* owner, LineNode* firstChild)
{
    // A node given back earlier keeps its former flags and candidates: nothing of them may leak.
    *node = LineNode {};
    node->box = box;
    node->creationValue = creationValue;
    node->kind = kind;
    node->previous = previous;
    node->next = next;
    node->owner = owner;
    node->firstChild = firstChild;
    // The first distance is read in places that do not look at the count, so a node without
    // candidates must show a poor one; 10000 lies above the 4095 up to which result records keep a
    // distance.
    node->result.distances[0] = kNoCandidateDistance;
}

void ReturnNodeToFreeList(LineWorkArea& area, LineNode* node)
{
    FreeCellBitmap(node);
    node->devanagari = {};
    node->arabic = {};
    node->next = area.freeList;
    area.freeList = node;
    --area.nodesInUse;
}

LineNode* InsertLineGroupNode(
    LineWorkArea& area, LineNode* previous, LineNode* next, LineBox box, int16_t creationValue)
{
    LineNode* node = AllocLineNode(area, box, creationValue, kLineGroupNode, previous, next, nullptr, nullptr);
    if (node == nullptr)
        return nullptr;
    link(node, previous, next, area.firstLineGroup);
    ++area.lineGroups;
    return node;
}

LineNode* InsertTextLineNode(
    LineWorkArea& area, LineNode* owner, LineNode* previous, LineNode* next, LineBox box, int16_t creationValue)
{
    LineNode* node = insertChild(area, kTextLineNode, owner, previous, next, box, creationValue);
    if (node != nullptr)
        ++area.textLines;
    return node;
}

LineNode* InsertComponentNode(
    LineWorkArea& area, LineNode* owner, LineNode* previous, LineNode* next, LineBox box, int16_t creationValue)
{
    LineNode* node = insertChild(area, kComponentNode, owner, previous, next, box, creationValue);
    if (node != nullptr)
        ++area.components;
    return node;
}

void RemoveComponentNode(LineWorkArea& area, LineNode* node)
{
    // Unlinking comes first, since the return to the free list overwrites the node's next link.
    unlink(node, node->owner->firstChild);
    pushFree(area, node);
    --area.components;
}

void RemoveTextLineNode(LineWorkArea& area, LineNode* node)
{
    unlink(node, node->owner->firstChild);
    // Removing a child moves firstChild on to the next one, which ends the loop; it relies on the
    // children naming this node as their owner.
    while (node->firstChild != nullptr)
        RemoveComponentNode(area, node->firstChild);
    pushFree(area, node);
    --area.textLines;
}

void RemoveLineGroupNode(LineWorkArea& area, LineNode* node)
{
    unlink(node, area.firstLineGroup);
    while (node->firstChild != nullptr)
        RemoveTextLineNode(area, node->firstChild);
    pushFree(area, node);
    --area.lineGroups;
}

void MoveLineNodeToFront(LineNode* source, LineNode* node, LineNode* target)
{
    // Read before the unlinking: when an only child moves within its own owner, the list is empty
    // for a moment, yet the owner's box must be widened and not replaced.
    const bool targetHadChildren = target->firstChild != nullptr;
    LineNode* detached = nullptr;
    unlink(node, source != nullptr ? source->firstChild : detached);
    link(node, nullptr, target->firstChild, target->firstChild);
    node->owner = target;
    if (node->kind == 0)
        return;
    if (!targetHadChildren) {
        target->box = node->box;
        return;
    }
    // An edge of -1 is skipped for left and bottom, where the minimum would take it over a real
    // edge of 0 or more; the maximum for right and top needs no such test. The box never shrinks
    // here.
    LineBox& box = target->box;
    if (node->box.left != -1)
        box.left = std::min(box.left, node->box.left);
    if (node->box.bottom != -1)
        box.bottom = std::min(box.bottom, node->box.bottom);
    box.right = std::max(box.right, node->box.right);
    box.top = std::max(box.top, node->box.top);
}

LineNode* FirstLineGroup(const LineWorkArea& area)
{
    return area.firstLineGroup;
}

bool IsLineWorkAreaEmpty(const LineWorkArea& area)
{
    return area.firstLineGroup == nullptr;
}

LineNode* FirstTextLine(const LineWorkArea& area)
{
    return area.firstLineGroup != nullptr ? area.firstLineGroup->firstChild : nullptr;
}

void SortComponentsByLeft(LineWorkArea&, LineNode* textLine)
{
    SortChildrenByLeft(textLine, true);
}

void SortChildrenByLeft(LineNode* owner, bool ascending)
{
    // A selection sort that builds the result at the head, while h marks the first node not yet
    // moved. Left edges 5, 2, 9 become 9, 5, 2, then 5, 9, 2, then 2, 5, 9. On a tie the later
    // node goes to the head first, so the earlier one ends up before it.
    LineNode* h = owner->firstChild;
    while (h != nullptr) {
        // The node that goes to the head next: the largest left edge (ascending) or the smallest,
        // the later one on a tie.
        LineNode* pick = h;
        for (LineNode* n = h->next; n != nullptr; n = n->next) {
            if (ascending ? n->box.left >= pick->box.left : n->box.left <= pick->box.left)
                pick = n;
        }
        // Taken before the move, which rewrites the next link of h when h itself is picked.
        LineNode* following = h->next;
        MoveLineNodeToFront(owner, pick, owner);
        h = pick == h ? following : h;
    }
}
