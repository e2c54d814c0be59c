#pragma once

// The small vocabulary on the page tree that the layout stages share: moving nodes between sibling
// chains, merging children in left-edge order, recomputing boxes from children, counting and
// measuring, and the stable sorts of a node's children and of the top-level blocks.
//
// A chain is a doubly linked list through prev and next whose head is a parent's firstChild, the
// pool's firstTop, or a layout region's newest block. Nothing here allocates or reports an error.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

namespace NodeChain {

// Takes the node out of the chain that starts at head, moving head on when the node is first.
void unlink(PageNode*& head, PageNode* node);
// Links the node between prev and next (either may be none); with no prev it becomes the head.
void insert(PageNode*& head, PageNode* node, PageNode* prev, PageNode* next);
PageNode* last(PageNode* head);
int32_t count(const PageNode* head);

// Stable selection sort: repeatedly the first best of the unsorted rest (before(a, b): a goes
// strictly before b) moves in front of the first unsorted node.
template <typename Before> void sort(PageNode*& head, Before before)
{
    for (PageNode* rest = head; rest != nullptr;) {
        PageNode* pick = rest;
        for (PageNode* candidate = rest->next; candidate != nullptr; candidate = candidate->next)
            if (before(candidate, pick))
                pick = candidate;
        if (pick != rest) {
            unlink(head, pick);
            insert(head, pick, rest->prev, rest);
        } else {
            rest = rest->next;
        }
    }
}

} // namespace NodeChain

// Unlinks the node from its parent's children (fixing the first child) and links it under the new
// parent between prev and next; counters and boxes are left.
void MoveNodeBetween(PageNode* node, PageNode* newParent, PageNode* prev, PageNode* next);
// Moves every child of src into dst's children, each in front of the first dst child (from the
// last insertion on) whose left edge is at least its own; the rest at the end. Boxes are left.
void MergeChildrenByLeft(PageNode* src, PageNode* dst);
// Nothing without children; with reset the box becomes the union of the children's, else it is
// widened by them.
void UpdateNodeBox(PageNode* node, bool reset);
// Every line's box from its characters, the block's from its lines; nothing without lines.
void UpdateBlockBox(PageNode* block);

int32_t CountChildren(const PageNode* node);
// The line's typical character height; 0 without characters.
int32_t MeasureLineCharSize(const PageNode* line);

void SortChildrenByLeft(PageNode* node); // left edge ascending
void SortChildrenByTop(PageNode* node); // top edge descending

// Sorts the top-level blocks by the top edge of their page-frame box, highest first.
void SortBlocksByTop(PageNodePool& pool, const BitmapPTR& image);

// The page size from the image's info header.
int32_t PageWidth(const BitmapPTR& image);
int32_t PageHeight(const BitmapPTR& image);
