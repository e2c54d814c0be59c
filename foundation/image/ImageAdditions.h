#pragma once

// Operations on images (QImage) and on the packed bitmaps the OCR engine reads (BitmapPTR).
//
// Pixel sizes and point sizes: an image's pixel size is its QImage size; its size in points is the
// pixel size divided by its device pixel ratio, as a high-resolution image shows on screen.
// Every operation is reentrant and may run on any thread; none keeps state.

#include "foundation/core/BitmapPTR.h"
#include "platform/core/Error.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

namespace ImageAdditions {

// ---- Packed bitmaps ----

// Bytes of one row: (width x depth + 31) / 8 with the two low bits cleared.
quint64 bytesPerRowWithWidth(quint64 width, quint64 bitCount);

// Allocates one block with the header written (depth 1 also gets its black-and-white palette;
// other palettes and the rows are left for the caller). False without a record, for a depth other
// than 1, 2, 4, 8, 16, 24 or 32, for a width that gives no row, or when the block cannot be
// allocated; the record is then untouched.
bool createBitmapPTR(BitmapPTR* record, double width, double height, quint32 bitCount);
// A 24-bit bottom-up bitmap of the image at its pixel size.
bool createBitmapPTR(BitmapPTR* record, const QImage& image);
// A 24- or 32-bit bitmap of rgbaData() at the image's point size. For any other depth the answer
// is false and the allocated record is left for the caller to release.
bool createBitmapPTR(BitmapPTR* record, quint32 bitCount, const QImage& image);
// Frees the block and clears the three pointers; false only without a record.
bool releaseBitmapPTR(BitmapPTR* record);

// The BMP file of the bitmap; empty without record, header or rows, or for a depth below 24
// without a palette. Rewrites the header's image size.
QByteArray bmpDataWithBitmapPTR(BitmapPTR* record);
QImage imageWithBitmapPTR(BitmapPTR* record);

// ---- Pixel buffers ----

// The pixel size of the image.
QSize actualSize(const QImage& image);
// 4 bytes a pixel (red, green, blue, fourth byte), rows of 4 x width bytes, the image's bottom
// row first. dataOfRGBA: at the pixel size, alpha premultiplied and last. rgbaData: at the point
// size, the image drawn over black and the fourth byte 255. Empty for a null image.
QByteArray dataOfRGBA(const QImage& image);
QByteArray rgbaData(const QImage& image);
// The BMP file of createBitmapPTR(record, image); empty when that fails.
QByteArray bmpData(const QImage& image);

// A blank canvas of the size (truncated) for drawing the image into: with an alpha channel when
// the image has one (premultiplied), else opaque. Null for a null image or an empty size.
QImage newBitmapContextWithSize(const QImage& image, const QSizeF& size);

// ---- Transforms ----

// Brightness and contrast through a 256-entry table over every colour byte. The contrast is
// clamped to -100..100.
QImage imageAdjustWithBrightness(const QImage& image, int brightness, int contrast);
// The part of the image in a pixel rectangle (origin top left); null when it holds no pixel.
QImage imageCroppedByRect(const QImage& image, const QRectF& rect);
QImage imageInRect(const QImage& image, const QRectF& rect);
// Rotated clockwise on screen by the angle and fitted into a square of maxLength
// (0: the longer side); the image itself when nothing changes.
QImage imageRotatedByDegrees(const QImage& image, double degrees, double maxLength);
QImage imageRotatedByDegrees(const QImage& image, double degrees);
QImage imageRotatedByRadians(const QImage& image, double radians);
QImage imageScalingMaxLength(const QImage& image, double maxLength);
QSize sizeRotatedByDegrees(const QSizeF& size, double degrees, const QSizeF& fitSize);
QSize sizeRotatedByDegreesScalingToMaxLength(const QSizeF& size, double degrees, double maxLength);
// The image with a faded reflection of fraction x height below it.
QImage imageReflectionByFraction(const QImage& image, double fraction);
// Three slices: the caps keep their width, the middle is stretched to fill the new width.
QImage imageHorzExpandedWithLeftCap(const QImage& image, double leftCap, double rightCap, double newWidth);
// Nine slices with square corners of the cap size.
QImage imageExpandedWithFixedCornerCap(const QImage& image, double cap, const QSizeF& newSize);
// Redrawn upright; with a maximum, a longer side above it becomes the maximum.
QImage imageByAdjustOrientationWithMaxLength(const QImage& image, double maxLength);

// ---- Encoded forms ----

// quality 0..1
QByteArray jpegRepresentationWithCompressQuality(const QImage& image, double quality);
QByteArray pngRepresentation(const QImage& image);
QByteArray bmpRepresentation(const QImage& image);
QByteArray gifRepresentation(const QImage& image);

// ---- Making images ----

QImage imageWithColor(const QColor& color);
QImage imageWithColor(const QColor& color, const QSizeF& size);
// Decoded as stored, ignoring any orientation the data carry; null when the data are no image.
QImage imageWithData(const QByteArray& data);
// An image of the main bundle: "name" is the resource name.png, "name.type" the resource itself.
QImage imageWithName(const QString& name);
// The first picture of a video (one time unit after its start, the stream's rotation applied);
// null on failure, with an error in the slot when one is given.
QImage thumbnailImageFromUrl(const QUrl& url, ErrorPtr* error);
// The cap insets of the bundle's property list named after the image ("CapInsetsTop", "CapInsetsLeft",
// "CapInsetsBottom", "CapInsetsRight"); zero unless all four are there. QMarginsF is left, top,
// right, bottom.
QMarginsF capInsetsForImageName(const QString& name);

} // namespace ImageAdditions
