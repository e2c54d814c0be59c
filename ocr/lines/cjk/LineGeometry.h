#pragma once

// Small measures of the CJK line passes on boxes as they are stored: a vertical line keeps its box
// in the turned frame, so along the line is always left to right and across it bottom to top.

#include "ocr/core/PageNode.h"

#include <algorithm>
#include <cstdint>

namespace CjkGeometry {

// Shared columns (rows) minus 1: negative when there is a gap, its width being minus the value.
inline int32_t commonColumns(const PageBox& a, const PageBox& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}
inline int32_t commonRows(const PageBox& a, const PageBox& b)
{
    return std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
}
// The columns between the boxes (max left - min right); negative when they share columns.
inline int32_t columnGap(const PageBox& a, const PageBox& b)
{
    return std::max(a.left, b.left) - std::min(a.right, b.right);
}

inline bool sameDirection(const PageNode* a, const PageNode* b)
{
    return a->direction() == b->direction();
}

inline int32_t largerSide(const PageBox& box)
{
    return std::max(box.width(), box.height());
}

inline int32_t smallerSide(const PageBox& box)
{
    return std::min(box.width(), box.height());
}

inline int16_t clip16(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

} // namespace CjkGeometry
