#pragma once

// The sizes of a CHDBitmap as its info header gives them, read once by the passes that walk its
// rows. Nothing is kept without a bitmap or header. The bitmap is not owned.

#include "ocr/image/CHDBitmap.h"

#include <cstdint>

class BitmapSizes {
protected:
    explicit BitmapSizes(CHDBitmap* bitmap);

    CHDBitmap* m_bitmap = nullptr;
    int32_t m_width = 0;
    int32_t m_stride = 0;
    int32_t m_height = 0;
    uint16_t m_bitCount = 0;
};
