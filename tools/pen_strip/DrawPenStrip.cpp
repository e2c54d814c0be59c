// draw_pen_strip SCRIPT SEED FILE: writes the pen-camera strip of the script (Latin, Arabic, Hindi,
// Thai or Japanese) and seed as an 8-bit BMP file, to look at what the tests and the benchmark read.

#include "ocr/image/CHDBitmap.h"
#include "tools/pen_strip/PenStrip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: draw_pen_strip Latin|Arabic|Hindi|Thai|Japanese SEED FILE.bmp\n");
        return 2;
    }
    for (StripScript script : kStripScripts) {
        if (std::strcmp(argv[1], stripScriptName(script)) != 0)
            continue;
        PenStrip strip;
        if (!drawPenStrip(script, static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)), strip)) {
            std::fprintf(stderr, "draw_pen_strip: the %s font is not installed\n", argv[1]);
            return 1;
        }
        BitmapPTR bitmap {};
        if (!strip.toBitmap(bitmap))
            return 1;
        const bool written = CHDBitmap(bitmap).WriteBmp(argv[3]);
        releaseBitmapBlock(bitmap);
        if (!written)
            std::fprintf(stderr, "draw_pen_strip: cannot write %s\n", argv[3]);
        return written ? 0 : 1;
    }
    std::fprintf(stderr, "draw_pen_strip: unknown script %s\n", argv[1]);
    return 2;
}
