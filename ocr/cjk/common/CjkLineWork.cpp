#include "ocr/cjk/common/CjkLineWork.h"

uint16_t CjkBoxShapeFlags(int32_t w, int32_t h)
{
    using namespace CjkBoxFlag;
    if (h >= 4 * w)
        return VeryTall;
    if (2 * h >= 5 * w)
        return Tall;
    if (2 * h >= 3 * w)
        return Taller;
    if (w >= 4 * h)
        return VeryWide;
    if (2 * w >= 5 * h)
        return Wide;
    if (2 * w >= 3 * h)
        return Wider;
    return 0;
}
