/*
 * Turns a path, JPEG bytes or a camera frame into a bitmap block that the caller's OwnedBitmap
 * then owns. Each reader builds the new picture in a record of its own, and only on success
 * empties the target and stores the block there, so a failed read leaves the earlier picture as it
 * was. The JPEG file and memory routes meet in takeJpeg.
 */
#include "ocr/entry/picture/PictureFiles.h"

#include "ocr/core/OcrResultCodes.h"
#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/JpegFile.h"

#include <cstring>
#include <strings.h>

namespace {

// 3,000 dots per inch in pixels per metre.
constexpr int32_t k3000Dpi = 118110;
// Camera bytes at or below this are the sensor's black.
constexpr uint8_t kCameraBlack = 16;

// Takes the block of a record the JPEG reader made.
int takeJpeg(BitmapPTR* read, OwnedBitmap& picture)
{
    if (read == nullptr)
        return OcrFailure;
    picture.reset();
    picture.get() = *read;
    // Only the record is freed here; the block it described now belongs to picture.
    delete read;
    return 0;
}

} // namespace

PictureFileKind PictureFileKindOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    // The dot is looked for after the last slash, so "/a.b/scan" has no extension and counts as
    // JPEG, while "scan.jpeg" is Other.
    const char* name = slash != nullptr ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return PictureFileKind::Jpeg;
    if (strcasecmp(dot + 1, "bmp") == 0)
        return PictureFileKind::Bmp;
    return strcasecmp(dot + 1, "jpg") == 0 ? PictureFileKind::Jpeg : PictureFileKind::Other;
}

int ReadPictureFile(const char* path, OwnedBitmap& picture)
{
    if (path == nullptr)
        return OcrFailure;
    switch (PictureFileKindOf(path)) {
    case PictureFileKind::Bmp: {
        BitmapPTR read {};
        if (ReadBmpFile(path, read) < 0) {
            ReleaseBitmapPtrBlock(&read);
            return OcrNoLanguageData;
        }
        picture.reset();
        picture.get() = read;
        return 0;
    }
    case PictureFileKind::Jpeg:
        return ReadJpegPicture(path, picture);
    case PictureFileKind::Other:
        break;
    }
    return OcrNoLanguageData;
}

int ReadJpegPicture(const char* path, OwnedBitmap& picture)
{
    return takeJpeg(path != nullptr ? ReadJpegFile(path, 1, true) : nullptr, picture);
}

int DecodeJpegPicture(std::span<const uint8_t> jpeg, OwnedBitmap& picture)
{
    return takeJpeg(jpeg.empty() ? nullptr : ReadJpegMemory(jpeg.data(), jpeg.size(), 1, true), picture);
}

bool CreateGreyDibFromCameraBuffer(const uint8_t* luminance, int32_t width, int32_t height, OwnedBitmap& picture)
{
    if (luminance == nullptr || width <= 0 || height <= 0)
        return false;
    BitmapPTR grey {};
    if (AllocDib(grey, width, height, 8, k3000Dpi, k3000Dpi) != 1)
        return false;
    const auto stride = static_cast<size_t>(dibStride(width, 8));
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* from = luminance + static_cast<size_t>(row) * static_cast<size_t>(width);
        // The frame is packed at width bytes a row, top row first, while the DIB has its own
        // stride and stores the bottom row first: with height 3, row 0 goes to stored row 2.
        uint8_t* to = grey.bits + static_cast<size_t>(height - 1 - row) * stride;
        // Testing before subtracting keeps dark bytes from wrapping round: 10 gives 0, 17 gives 1
        // and 255 gives 239.
        for (int32_t x = 0; x < width; ++x)
            to[x] = from[x] > kCameraBlack ? static_cast<uint8_t>(from[x] - kCameraBlack) : uint8_t {0};
    }
    picture.reset();
    picture.get() = grey;
    return true;
}

PixelImage pixelsOf(const BitmapPTR& picture)
{
    return {picture.header->width, picture.header->height, picture.header->bitCount, picture.bits};
}
