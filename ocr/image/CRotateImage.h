#pragma once

// The rotator of CHDBitmap objects: cutting a box out of a 1-bit picture and handing it back
// turned, mirrored or flipped, and mapping boxes between a picture and its turned frame. Quarter
// turns follow ocr/image/QuarterTurnGeometry.h (90 turns a quarter clockwise as displayed).
// Rotate, CropRotate and FlipBitmap consume the CHDBitmap they are given when they succeed and
// answer a new owned one, which the caller deletes; on failure they answer none and the given
// bitmap stays the caller's.

#include "ocr/core/PageNode.h"
#include "ocr/image/CHDBitmap.h"

#include <cstdint>

class CRotateBase {
public:
    virtual ~CRotateBase() = default;
    virtual bool RotateNodeBox(PageNode* node, int turnType) = 0;
    virtual CHDBitmap* CropRotate(PageBox box, int turnType, CHDBitmap* result) = 0;
    virtual CHDBitmap* Rotate(CHDBitmap* bitmap, int angle) = 0;
};

class CRotateImage : public CRotateBase {
public:
    // Keeps the bitmap (not owned; the caller keeps it alive) and reads its size and depth.
    explicit CRotateImage(CHDBitmap* bitmap);

    // Maps the node's box with MapRect; true.
    bool RotateNodeBox(PageNode* node, int turnType) override;
    // Creates the result 1-bit at the box's size (width right - left + 1, height |top - bottom| + 1),
    // copies the box's bits when bottom <= top (what lies outside the picture stays black), then
    // turn types 0-3 answer Rotate of it by 0, 90, 180 or 270, type 4 FlipBitmap(1) of it, type 5
    // Rotate by 270 of its horizontal mirror; any other type answers the result as it is.
    CHDBitmap* CropRotate(PageBox box, int turnType, CHDBitmap* result) override;
    // A new 1-bit bitmap holding the picture turned by 0, 90, 180 or 270. None for another angle, a
    // picture that is not 1-bit or is wider or taller than 32767, or no memory.
    CHDBitmap* Rotate(CHDBitmap* bitmap, int angle) override;
    // Maps a box within the width x height frame for turn type 1 (90), 2 (180) or 3 (270), the same
    // pixels Rotate moves, then orders left <= right and bottom <= top. Other types leave it.
    virtual void MapRect(PageBox& box, int turnType) const;

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

private:
    CHDBitmap* m_bitmap;
    int32_t m_width;
    int32_t m_stride;
    int32_t m_height;
    uint16_t m_depth;
};

// Type 1 reverses the order of the rows, type 2 mirrors every row pixel by pixel (whole pixels of
// any depth). None for another type.
CHDBitmap* FlipBitmap(int flipType, CHDBitmap* bitmap);

// A new bitmap of the same depth holding the picture turned by the angle in degrees, with bilinear
// interpolation over bytes (exact for 8-bit pictures; a 1-bit picture gives a result with no pixels
// written); positions outside the source are 255. The mirror flag negates the sine. None when the
// turned size is empty or memory runs out. The given bitmap stays the caller's.
CHDBitmap* RotateByAngle(const CRotateImage& rotator, bool mirror, const CHDBitmap& bitmap, double angle);
