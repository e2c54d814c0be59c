#pragma once

// The grouping pool of pen-camera recognition: a PageNodePool with its own zero-filled storage of
// 65535 nodes, holding groups (kind 8), lines (kind 4) and pieces (kind 1). Its operations do what
// their page-pool twins do (ocr/image/PageTree.h) except where said. Operations that take the pool
// only to match their twins ignore it. Every free operation accepts none and frees every node
// below the one it is given.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// 1 with 65535 nodes of storage (first chunk and grow chunk as given); 0 when the storage cannot
// be allocated (nodes none).
int CreateGroupNodePool(PageNodePool& pool, uint32_t firstChunk, uint32_t growChunk);
// Frees the storage when there is one; the pool's fields are left as they were.
void FreeGroupNodePool(PageNodePool& pool);

PageNode* GetFirstGroup(const PageNodePool& pool);
bool IsGroupTreeEmpty(const PageNodePool& pool);
bool IsGroupNodeChildless(const PageNode* node);
uint32_t GetGroupBlockCount(const PageNodePool& pool);
uint32_t GetGroupLineCount(const PageNodePool& pool);
uint32_t GetGroupCharCount(const PageNodePool& pool);
int16_t CountGroupChildren(PageNodePool& pool, const PageNode* node);

PageNode* TakeGroupNode(PageNodePool& pool, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild);
int InitGroupNode(PageNode* node, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild);
void LinkGroupNodeChain(PageNode* nodes, uint32_t count);
void ReturnGroupNode(PageNodePool& pool, PageNode* node);

PageNode* InsertGroupCharNode(
    PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, PageBox box, uint16_t code);
PageNode* InsertGroupLineNode(
    PageNodePool& pool, PageNode* group, PageNode* prev, PageNode* next, PageBox box, uint16_t code);
PageNode* InsertGroupBlockNode(PageNodePool& pool, PageNode* prev, PageNode* next, PageBox box, uint16_t code);

// A piece, a line with everything below it, a group with everything below it.
void UnlinkGroupNode(PageNodePool& pool, PageNode* node);
void FreeGroupSubtree(PageNodePool& pool, PageNode* node);
void FreeGroupTopNode(PageNodePool& pool, PageNode* node);

void MoveGroupNodeToFront(PageNodePool& pool, PageNode* oldParent, PageNode* node, PageNode* newParent);
void MoveGroupNodeToFrontRaw(PageNodePool& pool, PageNode* oldParent, PageNode* node, PageNode* newParent);

// Frees the node's childless children and sets every other child's box to the union of its own
// children's (kind 4, their children kind 1).
void RecomputeGroupBoxesAndDropEmpty(PageNodePool& pool, PageNode* node);
// Sets the node's box to the union of its children's boxes and points every child's parent at it;
// a node without children gets (32767, 0, 0, 32767). The kind is not touched.
void RecomputeGroupBox(PageNodePool& pool, PageNode* node);

// By left edge then right edge, or top edge then bottom edge: ascending or descending as
// SortPageChildren with order 1 or 0.
void SortGroupChildrenByLeftThenRight(PageNodePool& pool, PageNode* node, bool ascending);
void SortGroupChildrenByTopThenBottom(PageNodePool& pool, PageNode* node, bool ascending);
// By one key; children with equal keys keep their order. Width compares as unsigned 16-bit.
void SortGroupChildrenByLeft(PageNodePool& pool, PageNode* node, bool ascending);
void SortGroupChildrenByWidth(PageNodePool& pool, PageNode* node, bool ascending);
