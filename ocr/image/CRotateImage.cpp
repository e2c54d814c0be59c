/*
 * Turns, mirrors and cuts bitmaps by building a new one; the consuming functions delete the old
 * one only when the new one is complete. CropRotate fills the caller's result object from the
 * bitmap the rotator keeps, then may pass it through FlipBitmap and Rotate, so the pointer it
 * answers can differ from the one given. MapRect does the matching arithmetic on boxes from the
 * stored size, without touching pixels. RotateByAngle samples its source byte by byte and leaves
 * it alone.
 */
#include "ocr/image/CRotateImage.h"

#include "ocr/image/BinaryCrop.h"
#include "ocr/image/QuarterTurnGeometry.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>

namespace {

// Replaces the given bitmap by the new one: unbinds and deletes it, answers the new.
CHDBitmap* consume(CHDBitmap* given, std::unique_ptr<CHDBitmap> made)
{
    // Reached only with the new bitmap complete, so earlier failures leave the given one
    // untouched; from here on the given pointer is dead.
    given->Unbind();
    delete given;
    return made.release();
}

bool bitAt(const uint8_t* row, int64_t bit)
{
    // Bit 0 is the top bit of byte 0: bit 10 is in byte 1 under mask 0x80 >> 2 = 0x20.
    return (row[bit / 8] & (0x80 >> (bit % 8))) != 0;
}

void setBit(uint8_t* row, int64_t bit, bool value)
{
    const auto mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    row[bit / 8] = value ? static_cast<uint8_t>(row[bit / 8] | mask) : static_cast<uint8_t>(row[bit / 8] & ~mask);
}

} // namespace

// The size is read once here, so MapRect and CropRotate keep using it even if the bitmap is later
// given another size.
CRotateImage::CRotateImage(CHDBitmap* bitmap)
    : m_bitmap(bitmap)
    , m_width(bitmap != nullptr ? bitmap->width() : 0)
    , m_stride(bitmap != nullptr ? static_cast<int32_t>(bitmap->stride()) : 0)
    , m_height(bitmap != nullptr ? bitmap->height() : 0)
    , m_depth(static_cast<uint16_t>(bitmap != nullptr ? bitmap->depth() : 0))
{
}

bool CRotateImage::RotateNodeBox(PageNode* node, int turnType)
{
    if (node != nullptr)
        MapRect(node->box, turnType);
    return true;
}

void CRotateImage::MapRect(PageBox& box, int turnType) const
{
    const int32_t L = box.left;
    const int32_t T = box.top;
    const int32_t R = box.right;
    const int32_t B = box.bottom;
    const int32_t lastColumn = m_width - 1;
    const int32_t lastRow = m_height - 1;
    int32_t left = L;
    int32_t top = T;
    int32_t right = R;
    int32_t bottom = B;
    // In a frame 100 wide, type 1 takes columns 10-29, rows 5-14 to columns 5-14 and, from 99 - 29
    // and 99 - 10, rows 70-89. The turn reverses some edges (here top 70, bottom 89), which the
    // swaps below put right.
    switch (turnType) {
    case 1:
        left = B;
        top = lastColumn - R;
        right = T;
        bottom = lastColumn - L;
        break;
    case 2:
        left = lastColumn - L;
        top = lastRow - T;
        right = lastColumn - R;
        bottom = lastRow - B;
        break;
    case 3:
        left = lastRow - B;
        top = R;
        right = lastRow - T;
        bottom = L;
        break;
    default:
        return;
    }
    if (right < left)
        std::swap(left, right);
    if (top < bottom)
        std::swap(top, bottom);
    box = {.left = static_cast<int16_t>(left),
        .top = static_cast<int16_t>(top),
        .right = static_cast<int16_t>(right),
        .bottom = static_cast<int16_t>(bottom)};
}

CHDBitmap* CRotateImage::Rotate(CHDBitmap* bitmap, int angle)
{
    if (bitmap == nullptr || (angle != 0 && angle != 90 && angle != 180 && angle != 270) || !bitmap->IsOneBit()
        || bitmap->bits() == nullptr)
        return nullptr;
    const int32_t w = bitmap->width();
    const int32_t h = bitmap->height();
    if (w > kMaxTurnedSide || h > kMaxTurnedSide)
        return nullptr;
    const QuarterTurnGeometry::Size turned = QuarterTurnGeometry::turnedSize(w, h, angle);
    auto result = std::make_unique<CHDBitmap>();
    if (!result->Create(turned.width, turned.height, 1))
        return nullptr;
    // The result must already have the turned size, since the turned rows go straight into its
    // block.
    QuarterTurnGeometry::turnOneBitRows(
        bitmap->bits(), bitmap->stride(), w, h, angle, result->bits(), result->stride());
    return consume(bitmap, std::move(result));
}

CHDBitmap* CRotateImage::CropRotate(PageBox box, int turnType, CHDBitmap* result)
{
    // Both edges belong to the box, so columns 10 to 29 are 20 pixels. A box with bottom above top
    // still gets a height, but the copy is skipped and it stays black.
    const int32_t w = box.right - box.left + 1;
    const int32_t h = std::abs(box.top - box.bottom) + 1;
    if (result == nullptr || w > kMaxTurnedSide || h > kMaxTurnedSide || !result->Create(w, h, 1))
        return nullptr;
    // The loops stop at the picture's edges because GetPixel answers 1 outside it, which would
    // turn the surroundings white.
    if (box.bottom <= box.top && m_bitmap != nullptr)
        for (int32_t y = std::max<int32_t>(box.bottom, 0); y <= std::min<int32_t>(box.top, m_height - 1); ++y)
            for (int32_t x = std::max<int32_t>(box.left, 0); x <= std::min<int32_t>(box.right, m_width - 1); ++x)
                if (m_bitmap->GetPixel(x, y) != 0)
                    result->SetPixel(x - box.left, y - box.bottom, 1);
    switch (turnType) {
    case 0:
    case 1:
    case 2:
    case 3:
        return Rotate(result, turnType * 90);
    case 4:
        return FlipBitmap(1, result);
    case 5: {
        CHDBitmap* mirrored = FlipBitmap(2, result);
        if (mirrored == nullptr)
            return nullptr;
        CHDBitmap* turned = Rotate(mirrored, 270);
        // The mirrored bitmap is known only here, so a failed turn must delete it; a successful
        // one has already consumed it.
        if (turned == nullptr)
            delete mirrored;
        return turned;
    }
    default:
        return result;
    }
}

CHDBitmap* FlipBitmap(int flipType, CHDBitmap* bitmap)
{
    if (bitmap == nullptr || (flipType != 1 && flipType != 2) || bitmap->bits() == nullptr)
        return nullptr;
    std::unique_ptr<CHDBitmap> flipped = CHDBitmap::blankLike(*bitmap);
    if (flipped == nullptr)
        return nullptr;
    const int32_t h = bitmap->height();
    const int64_t stride = bitmap->stride();
    const int32_t depth = bitmap->depth();
    const int32_t w = bitmap->width();
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* source = bitmap->bits() + y * stride;
        if (flipType == 1) {
            std::memcpy(flipped->bits() + (h - 1 - y) * stride, source, static_cast<size_t>(stride));
            continue;
        }
        uint8_t* row = flipped->bits() + y * stride;
        // Pixels change places but the bits within each keep their order, so colour bytes are not
        // swapped: at 24 bits and width 10, bits 0-23 go to 216-239.
        for (int32_t x = 0; x < w; ++x)
            for (int32_t bit = 0; bit < depth; ++bit)
                setBit(row, int64_t {w - 1 - x} * depth + bit, bitAt(source, int64_t {x} * depth + bit));
    }
    return consume(bitmap, std::move(flipped));
}

CHDBitmap* RotateByAngle(const CRotateImage& /*rotator*/, bool mirror, const CHDBitmap& bitmap, double angle)
{
    const double radians = angle / 180 * std::numbers::pi;
    double sine = std::sin(radians);
    const double cosine = std::cos(radians);
    const int32_t W = bitmap.width();
    const int32_t H = bitmap.height();
    const int32_t bytesPerPixel = bitmap.depth() / 8;
    // Must use the sine before the mirror flag negates it, or the result would shrink. A picture
    // 200 wide and 100 high at 30 degrees gives 223 x 186; at 180 degrees the size is negative and
    // the answer none.
    const auto w = static_cast<int32_t>(sine * H + cosine * W);
    const auto h = static_cast<int32_t>(H * cosine + sine * W);
    auto result = std::make_unique<CHDBitmap>();
    if (w <= 0 || h <= 0 || !result->Create(w, h, bitmap.depth()))
        return nullptr;
    if (mirror)
        sine = -sine;
    for (int32_t i = 0; i < h; ++i) {
        const int32_t f = i - (h >> 1);
        for (int32_t j = 0; j < w * bytesPerPixel; ++j) {
            const int32_t k = j - (w >> 1);
            const double x = cosine * k + std::trunc(f * sine) + (W >> 1);
            const double y = std::trunc(cosine * f) - k * sine + (H >> 1);
            // Tested before the cast, since -0.5 would truncate to 0 and count as inside. A
            // position exactly on the last row passes, and its neighbour beyond has weight 0.
            if (x < 0 || y < 0 || x > bytesPerPixel * W - 1 || y > H - 1) {
                result->SetPixel(j, i, 255);
                continue;
            }
            const auto x0 = static_cast<int32_t>(x);
            const auto y0 = static_cast<int32_t>(y);
            const double fx = x - x0;
            const double fy = y - y0;
            // The four weights add up to 1: fx 0.25 and fy 0.5 give 0.375, 0.125, 0.375 and 0.125.
            const double value = bitmap.GetPixel(x0, y0) * (1 - fx) * (1 - fy)
                + bitmap.GetPixel(x0 + 1, y0) * fx * (1 - fy) + bitmap.GetPixel(x0, y0 + 1) * (1 - fx) * fy
                + bitmap.GetPixel(x0 + 1, y0 + 1) * fx * fy;
            result->SetPixel(j, i, static_cast<int>(value));
        }
    }
    return result.release();
}
