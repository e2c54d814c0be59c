#pragma once

// A fixed pool of PageNodes with a free list: the page pool (storage given by its caller, usually
// 16384 nodes behind the pool record) and the grouping pool (65535 nodes of its own). Nodes move
// from never threaded to free only in chunks, growChunk nodes at a time when the free list runs
// dry, so a large pool used lightly costs little. Used by one recognition call in one thread.

#include "ocr/core/PageNode.h"

#include <cstdint>

struct PageNodePool {
    PageNode* nodes = nullptr; // capacity nodes
    PageNode* freeHead = nullptr; // linked through next
    PageNode* firstTop = nullptr; // first block (group)
    uint32_t capacity = 0;
    uint32_t growChunk = 0;
    uint32_t prepared = 0; // nodes from the start ever threaded onto the free list
    uint32_t inUse = 0;
    uint32_t blockCount = 0;
    uint32_t lineCount = 0;
    uint32_t charCount = 0;
};

inline constexpr uint32_t kPagePoolCapacity = 16384;
// The nodes a page pool threads at first and at each growth: a line image with a few components
// never writes the rest of its record, which the line finders allocate fresh for every call.
inline constexpr uint32_t kPagePoolChunk = 100;
// The bytes of a page pool laid out in one record: the pool and its nodes behind it.
inline constexpr int32_t kPagePoolRecordBytes
    = static_cast<int32_t>(sizeof(PageNodePool) + kPagePoolCapacity * sizeof(PageNode));
inline constexpr uint32_t kGroupPoolCapacity = 65535;
