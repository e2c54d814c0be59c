#pragma once

// The linking steps the page pool and the grouping pool share. Internal to ocr/image.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

namespace PageTreeLinks {

// The pool count a node is kept in while it is in the tree.
enum class Level { Block, Line, Char };

// Takes a node of the level's kind and links it between prev and next under the parent (the
// top-level list for a block), counting it; none when the pool is exhausted.
PageNode* insertNode(
    PageNodePool& pool, Level level, PageNode* parent, PageNode* prev, PageNode* next, PageBox box, uint16_t code);

// Unlinks the node from its siblings (fixing its parent's first child, or the pool's first
// top-level node for a block) and returns it and every node below it to the free list. Nodes
// below a block count as lines, below a line as characters.
void freeNode(PageNodePool& pool, PageNode* node, Level level);

void moveToFront(PageNode* oldParent, PageNode* node, PageNode* newParent, bool raw);

// The union of the start box and the boxes of the node's children (smaller left and bottom,
// larger right and top); points every child's parent at the node and, unless childKind is 0, sets
// every child's kind.
PageBox childrenUnion(PageNode* node, PageBox start, uint32_t childKind);

// Selection sort that moves each pick to the front: betterThan(candidate, pick) tells whether a
// later child replaces the pick; with no comparison every first child is picked, reversing them.
template <typename BetterThan> void selectionSort(PageNode* node, bool raw, BetterThan betterThan, bool compare = true)
{
    PageNode* rest = node->firstChild;
    while (rest != nullptr) {
        PageNode* pick = rest;
        if (compare)
            for (PageNode* candidate = rest->next; candidate != nullptr; candidate = candidate->next)
                if (betterThan(candidate, pick))
                    pick = candidate;
        PageNode* const nextRest = pick == rest ? rest->next : rest;
        moveToFront(node, pick, node, raw);
        rest = nextRest;
    }
}

} // namespace PageTreeLinks
