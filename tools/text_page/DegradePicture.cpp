// degrade_picture IN.bmp OUT.png TENTHS NOISE DEPTH: reads a 1-bit BMP picture, turns it by TENTHS
// of a degree (lines rise to the right for a positive angle), sets NOISE pixels in every ten
// thousand to black or white, and writes it as an 8-bit grey or a 1-bit PNG (DEPTH 8 or 1): a
// grey page with noise takes a tenth of its BMP's bytes. The same arguments give the same bytes.

#include "foundation/image/ImageAdditions.h"
#include "ocr/image/BmpFile.h"
#include "tools/text_page/PictureDegradation.h"

#include <QImage>

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr uint32_t kNoiseSeed = 2048;

int usage()
{
    std::fprintf(stderr, "usage: degrade_picture IN.bmp OUT.png TENTHS NOISE DEPTH(1|8)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return usage();
    int32_t tenths = 0;
    int32_t noise = 0;
    int32_t depth = 0;
    try {
        tenths = std::stoi(argv[3]);
        noise = std::stoi(argv[4]);
        depth = std::stoi(argv[5]);
    } catch (const std::exception&) {
        return usage();
    }
    if (tenths < -450 || tenths > 450 || noise < 0 || noise > 10000 || (depth != 1 && depth != 8))
        return usage();
    BitmapPTR clean {};
    if (ReadBmpFile(argv[1], clean) != 0 || clean.header == nullptr || clean.header->bitCount != 1) {
        releaseBitmapBlock(clean);
        std::fprintf(stderr, "degrade_picture: %s is not a 1-bit BMP picture\n", argv[1]);
        return 1;
    }
    BitmapPTR grey {};
    const bool turned = turnedGreyPicture(clean, tenths, grey);
    releaseBitmapBlock(clean);
    if (!turned) {
        std::fprintf(stderr, "degrade_picture: out of memory\n");
        return 1;
    }
    addSaltAndPepper(grey, noise, kNoiseSeed);
    BitmapPTR out {};
    if (depth == 1) {
        const bool cut = thresholdGreyPicture(grey, out);
        releaseBitmapBlock(grey);
        if (!cut) {
            std::fprintf(stderr, "degrade_picture: out of memory\n");
            return 1;
        }
    } else {
        out = grey;
    }
    const QImage image = ImageAdditions::imageWithBitmapPTR(&out).convertToFormat(
        depth == 1 ? QImage::Format_Mono : QImage::Format_Grayscale8);
    releaseBitmapBlock(out);
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "degrade_picture: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
