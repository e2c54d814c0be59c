#pragma once

// Fonts by pixel size (the platform's NSFont(Pixel)).

#include <QFont>

namespace FontPixel {

// The system font whose point size is the pixel size / 0.523.
QFont systemFontOfPixel(double pixelSize);

} // namespace FontPixel
