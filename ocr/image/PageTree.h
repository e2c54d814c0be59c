#pragma once

// The page tree's pool operations: taking and returning nodes, inserting and freeing characters,
// lines and blocks, moving a node to the front of another node's children with box widening, and
// sorting children. Nodes are never freed to the system one by one: a freed node goes to the head
// of its pool's free list (last freed, first taken). Exhaustion is the only failure: takes and
// inserts then answer none and change nothing. Callers keep the promise that prev and next are
// siblings under the given parent; no operation checks that a node belongs to the pool.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// 1; 0 when the storage is none (only nodes is then set). The first chunk (1 to capacity) is
// threaded onto the free list; the rest of the storage is threaded growChunk nodes at a time.
int InitPageNodePool(PageNode* storage, PageNodePool& pool, uint32_t capacity, uint32_t firstChunk, uint32_t growChunk);
// Does nothing: the caller owns the storage.
void ReleasePageNodePool(PageNodePool& pool);

// A node with these fields set and resultCount, measure, candCount, mark, attr and flags cleared
// (candidates and status keep what they held); links nothing. None when the pool is exhausted.
PageNode* TakePageNode(PageNodePool& pool, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild);
// Sets a node's fields as TakePageNode does, without a pool; answers 0.
int InitPageNode(PageNode* node, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild);
// Threads count nodes of the array into a chain through next, the last with none.
void LinkPageNodeChain(PageNode* nodes, uint32_t count);
// Pushes the node on the free list without unlinking it; nothing for none.
void ReturnPageNode(PageNodePool& pool, PageNode* node);

// New character (kind 1), line (kind 4) or block (kind 8, top level) between prev and next; none
// when the pool is exhausted.
PageNode* InsertPageCharNode(
    PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, PageBox box, uint16_t code);
PageNode* InsertPageLineNode(
    PageNodePool& pool, PageNode* block, PageNode* prev, PageNode* next, PageBox box, uint16_t code);
PageNode* InsertPageBlockNode(PageNodePool& pool, PageNode* prev, PageNode* next, PageBox box, uint16_t code);

// Unlink the node and return it with everything below it to the free list; nothing for none.
void FreePageCharNode(PageNodePool& pool, PageNode* character);
void FreePageLineNode(PageNodePool& pool, PageNode* line);
void FreePageBlockNode(PageNodePool& pool, PageNode* block);

// Makes the node the first child of the new parent and widens the new parent's box to cover it
// (a parent without children takes the node's box; an edge of -1 in the node's left or bottom is
// left out). A node of kind 0 widens nothing. The raw form skips the -1 tests.
void MovePageNodeToFront(PageNode* oldParent, PageNode* node, PageNode* newParent);
void MovePageNodeToFrontRaw(PageNode* oldParent, PageNode* node, PageNode* newParent);

// Reorders the node's children by left edge, ties by right edge: order 1 ascending, 0 descending,
// any other value reverses them. Children with equal edges end in the reverse of their order.
void SortPageChildren(PageNode* node, int order);
