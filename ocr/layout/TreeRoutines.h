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

// The halves of a node's flags word: the low half holds the tag, the high half the direction.
void SetWordLowHalf(uint32_t* word, uint32_t value);
void SetWordHighHalf(uint32_t* word, uint32_t value);

// Unlinks the node from its parent's children (fixing the first child) and links it under the new
// parent between prev and next; counters and boxes are left.
void MoveNodeBetween(PageNode* node, PageNode* newParent, PageNode* prev, PageNode* next);
// Moves every child of src into dst's children, each in front of the first dst child (from the
// last insertion on) whose left edge is at least its own; the rest at the end. Boxes are left.
void MergeChildrenByLeft(PageNode* src, PageNode* dst);
// As MergeChildrenByLeft; when the two differ in direction each child of src is first brought into
// dst's frame (a frame of pageWidth by pageHeight is the page frame) and takes dst's direction.
void MergeChildrenAcrossFrames(PageNode* src, PageNode* dst, int32_t pageWidth, int32_t pageHeight);
// Joins each character whose left edge lies left of its predecessor's right edge with it: the later
// one takes the union box and keeps its readings, the earlier is freed. 1.
int JoinOverlappingChars(PageNodePool& pool, PageNode* line);
// Moves src's children one by one to the front of dst's (so reversed), sorts dst's children by top
// and rebuilds its box. 1.
int MoveChildrenToFront(PageNode* src, PageNode* dst);
// Moves src's children at most 10 high to the front of dst's and sorts dst's children by top. 1.
int MoveFlatLinesToFront(PageNode* src, PageNode* dst);

// Nothing without children; with reset the box becomes the union of the children's, else it is
// widened by them.
void UpdateNodeBox(PageNode* node, bool reset);
// Every line's box from its characters, the block's from its lines; nothing without lines.
void UpdateBlockBox(PageNode* block);
// The node's box with those of the earlier siblings that reach its left edge and of the following
// siblings up to the first that starts right of its right edge.
PageBox NeighbourhoodBox(const PageNode* node);

int32_t CountChildren(const PageNode* node);
// The mean and the largest height of the children; 0 without children.
int32_t MeanCharHeight(const PageNode* node);
int32_t MaxChildHeight(const PageNode* node);
// The line's typical character height; 0 without characters.
int32_t MeasureLineCharSize(const PageNode* line);
// Fits y = slope x + intercept through the characters (their left edges and middle rows, relative
// to the line's centre). 1, or 0 for no line, no characters or a fit without slope.
int FitCharBaseline(const PageNode* line, float* slope, float* intercept);
// 1 when the largest character is ten times the area of the smallest and the characters fill at
// most 30 % of the line's box.
int HasMixedCharSizes(const PageNode* line);
// 1 when at least 32 % of the children are much smaller or much larger than size, or one is huge.
int HasOversizedChars(const PageNode* node, int32_t size);

// Stable sorts of a node's children (the earlier of equal keys stays first).
void SortChildrenByLeft(PageNode* node); // left edge ascending
void SortSiblingsByLeft(PageNode* parent, PageNode* first); // the same, from first to the end
void SortChildrenByTop(PageNode* node); // top edge descending
void SortChildrenByWidth(PageNode* node); // width descending; measure is 0 afterwards
// Height descending, or with bySide the larger side descending; measure is 0 afterwards.
void SortChildrenBySize(PageNode* node, bool bySide);
// Bottom edge ascending, a vertical child's in the page frame.
void SortChildrenByBottomInFrame(PageNode* node, int32_t pageWidth, int32_t pageHeight);

// The page size from the image's info header.
int32_t PageWidth(const BitmapPTR& image);
int32_t PageHeight(const BitmapPTR& image);
