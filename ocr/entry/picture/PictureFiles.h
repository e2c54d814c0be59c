#pragma once

// The pictures the snapshot and pen-camera entries read: a file told by its extension (compared
// without case: "bmp" a BMP file, "jpg" or none a JPEG file read as 8-bit grey, any other
// refused), JPEG bytes, and camera frames of 8-bit luminance.

#include "ocr/entry/picture/PictureWork.h"

#include <cstdint>
#include <span>

enum class PictureFileKind { Bmp, Jpeg, Other };

PictureFileKind PictureFileKindOf(const char* path);

// 0 read; -2 another extension or an unreadable BMP; -1 an unreadable JPEG (or no path).
int ReadPictureFile(const char* path, OwnedBitmap& picture);
// 0 read; -1 a file that cannot be read or decoded.
int ReadJpegPicture(const char* path, OwnedBitmap& picture);
// 0 decoded; -1 no data or data that cannot be decoded.
int DecodeJpegPicture(std::span<const uint8_t> jpeg, OwnedBitmap& picture);

// An 8-bit grey picture of the frame's rows (top row first in the buffer) at 3,000 dpi, each byte
// lowered by 16 (16 and below become 0). False without a buffer, with a size out of range or
// without memory.
bool CreateGreyDibFromCameraBuffer(const uint8_t* luminance, int32_t width, int32_t height, OwnedBitmap& picture);

// The caller's view of a picture's rows.
PixelImage pixelsOf(const BitmapPTR& picture);
