/*
 * Rejects sizes below 1 before they are converted to size_t.
 */
#include "ocr/image/ZeroAlloc.h"

#include <cstdlib>

void* ZeroAlloc(int32_t /*ignored*/, int32_t size)
{
    if (size <= 0)
        return nullptr;
    return std::calloc(1, static_cast<size_t>(size));
}
