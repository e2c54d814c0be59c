#pragma once

// The engine's allocator of zero-filled blocks (pool storage, bitmaps, work buffers). The first
// argument is ignored (callers pass 0 or 1). None for a size below 1 or when memory runs out.
// Blocks are freed with std::free.

#include <cstdint>

void* ZeroAlloc(int32_t ignored, int32_t size);
