#pragma once

// The Hindi module's names for the work area it keeps a line's nodes in: the frame's pool, free list
// and owner-linked lists, whose nodes carry the Devanagari fields. A released node gives back its
// row arrays, zone boxes and cell bitmap.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/NodeLists.h"

#include <cstdint>

using HindiLineNode = LineNode;

inline bool CreateLineWorkArea(LineWorkArea& area, int32_t firstBatch, int32_t growthStep)
{
    return InitLineWorkArea(area, firstBatch, growthStep);
}
inline HindiLineNode* TakeLineNode(LineWorkArea& area, LineBox box, int16_t creationValue, int32_t kind,
    HindiLineNode* previous, HindiLineNode* next, HindiLineNode* owner, HindiLineNode* firstChild)
{
    return AllocLineNode(area, box, creationValue, kind, previous, next, owner, firstChild);
}
// Answers the free list's previous head.
inline HindiLineNode* ReleaseHindiLineNode(LineWorkArea& area, HindiLineNode* node)
{
    HindiLineNode* head = area.freeList;
    ReturnNodeToFreeList(area, node);
    return head;
}
inline HindiLineNode* InsertCharNode(LineWorkArea& area, HindiLineNode* owner, HindiLineNode* previous,
    HindiLineNode* next, LineBox box, int16_t creationValue)
{
    return InsertComponentNode(area, owner, previous, next, box, creationValue);
}
inline HindiLineNode* InsertBlockNode(
    LineWorkArea& area, HindiLineNode* previous, HindiLineNode* next, LineBox box, int16_t creationValue)
{
    return InsertLineGroupNode(area, previous, next, box, creationValue);
}
inline void RemoveCharNode(LineWorkArea& area, HindiLineNode* node)
{
    RemoveComponentNode(area, node);
}
inline void RemoveBlockNode(LineWorkArea& area, HindiLineNode* node)
{
    RemoveLineGroupNode(area, node);
}
inline void MoveNodeToOwner(HindiLineNode* source, HindiLineNode* node, HindiLineNode* target)
{
    MoveLineNodeToFront(source, node, target);
}
inline bool IsChildListEmpty(const HindiLineNode* node)
{
    return node->firstChild == nullptr;
}
inline HindiLineNode* FirstBlockNode(const LineWorkArea& area)
{
    return FirstLineGroup(area);
}
inline bool IsBlockListEmpty(const LineWorkArea& area)
{
    return IsLineWorkAreaEmpty(area);
}
inline int32_t CountBlockNodes(const LineWorkArea& area)
{
    return BlockNodeCount(area);
}
inline int32_t CountTextLineNodes(const LineWorkArea& area)
{
    return LineNodeCount(area);
}
inline int32_t CountCharNodes(const LineWorkArea& area)
{
    return CharacterNodeCount(area);
}
inline void RebuildTextLineBoxes(LineWorkArea& area, HindiLineNode* block)
{
    RebuildLineBoxes(area, block);
}
