#pragma once

// The sizes the grouping passes compare: a node's width and height taken as unsigned 16-bit
// values (right - left + 1, top - bottom + 1), and its centre row and column with truncating halves.

#include "ocr/core/PageNode.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

inline int32_t pieceWidth(const PageNode* node)
{
    return static_cast<uint16_t>(node->box.right - node->box.left + 1);
}

inline int32_t pieceHeight(const PageNode* node)
{
    return static_cast<uint16_t>(node->box.top - node->box.bottom + 1);
}

inline int32_t centreRow(const PageNode* node)
{
    return (node->box.top + node->box.bottom) / 2;
}

inline int32_t centreColumn(const PageNode* node)
{
    return (node->box.left + node->box.right) / 2;
}

// The first line of the first group, or none.
PageNode* firstGroupLine(const PageNodePool& pool);
