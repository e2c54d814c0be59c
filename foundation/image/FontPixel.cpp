#include "foundation/image/FontPixel.h"

#include <QFontDatabase>

namespace FontPixel {

QFont systemFontOfPixel(double pixelSize)
{
    // The ratio of a font's pixel height to its point size that the text layouts were made for.
    constexpr double kPixelsPerPoint = 0.523;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (pixelSize > 0)
        font.setPointSizeF(pixelSize / kPixelsPerPoint);
    return font;
}

} // namespace FontPixel
