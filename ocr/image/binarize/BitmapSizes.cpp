/*
 * Copies the sizes out of a bitmap's info header; without a bitmap or header the members keep
 * their null and zero defaults.
 */
#include "ocr/image/binarize/BitmapSizes.h"

BitmapSizes::BitmapSizes(CHDBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->header() == nullptr)
        return;
    const BitmapInfoHeader& header = *bitmap->header();
    m_bitmap = bitmap;
    m_width = header.width;
    m_stride = static_cast<int32_t>(dibStride(header.width, header.bitCount));
    m_height = header.height;
    m_bitCount = header.bitCount;
}
