#include "ocr/alpha/english_vietnamese/VietnameseAccentShapes.h"

#include "ocr/alpha/english_vietnamese/VietnameseMarkPixels.h"

#include <algorithm>

using namespace vietnamese_marks;

namespace {

// The rows of the least mark band that is read as a circumflex's own roof.
constexpr int32_t kLeastBandRows = 4;

// The mark's outline from the rightmost ink (column 0 aside) of the first row from the top, down to
// the quarter row, that holds any; false when none does.
bool walkTopMark(const CellPixels& pixels, MarkBox& box)
{
    const int32_t quarter = 3 * pixels.height / 4;
    for (int32_t r = pixels.height - 1; r >= quarter; --r) {
        for (int32_t x = pixels.width - 1; x >= 1; --x) {
            if (!pixels.ink(x, r))
                continue;
            box = walkMarkContour(pixels, r, x, 0);
            restore(pixels, box);
            return true;
        }
    }
    return false;
}

// The blank rows of a column from a row on, up (1) or down (-1), to its first ink, at most the box.
int32_t blankRun(const CellPixels& pixels, const MarkBox& box, int32_t x, int32_t fromRow, int32_t step)
{
    int32_t n = 0;
    for (int32_t r = fromRow; r >= box.r0 && r <= box.r1 && !pixels.ink(x, r); r += step)
        ++n;
    return n;
}

// Whether the blank run of the columns from the box's right edge leftwards, down to the given
// column (exclusive), ever grows from one column to the next.
bool blankRunGrows(const CellPixels& pixels, const MarkBox& box, int32_t stopColumn, int32_t fromRow, int32_t step)
{
    int32_t previous = box.height() + 1;
    for (int32_t x = box.x1; x > stopColumn; --x) {
        const int32_t n = blankRun(pixels, box, x, fromRow, step);
        if (n > previous)
            return true;
        previous = n;
    }
    return false;
}

int circumflexRoof(const CellPixels& pixels, const LineNode* cell, MarkBox box)
{
    const int32_t h = pixels.height;
    if (box.x0 > (pixels.width - 1) / 2 || h < 2 * box.height()) {
        int32_t bottom = -1;
        int32_t left = box.x0;
        int32_t right = box.x1;
        if (!FindUpperMarkBand(cell, box.r1, bottom, left, right) || box.r1 - bottom + 1 < kLeastBandRows
            || bottom == h / 2)
            return 1;
        box = {left, right, bottom, box.r1};
    }
    const int32_t stop = (box.x1 + box.x0) / 2 + box.width() / 6;
    return blankRunGrows(pixels, box, stop, box.r1, -1) ? 2 : 1;
}

} // namespace

bool FindUpperMarkBand(const LineNode* cell, int32_t top, int32_t& bottom, int32_t& left, int32_t& right)
{
    const CellPixels pixels(cell);
    bottom = -1;
    if (!pixels.valid())
        return false;
    top = std::min(top, pixels.height - 1);
    auto inkOf = [&](int32_t r) {
        int32_t n = 0;
        for (int32_t x = 0; x < pixels.width; ++x)
            n += pixels.ink(x, r) ? 1 : 0;
        return n;
    };
    for (int32_t r = pixels.height / 2; r <= top && bottom < 0; ++r)
        bottom = inkOf(r) <= pixels.width / 7 ? r : -1;
    if (bottom < 0)
        return false;
    for (int32_t r = bottom; r <= top; ++r) {
        for (int32_t x = 0; x < pixels.width; ++x) {
            if (pixels.ink(x, r)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return true;
}

int TestAccentShape(LineNode* cell, AccentShape type)
{
    const CellPixels pixels(cell);
    MarkBox box;
    if (!pixels.valid() || !walkTopMark(pixels, box))
        return 2;
    const int32_t h = pixels.height;
    const int32_t mh = box.height();
    const int32_t mw = box.width();
    // A mark right of the middle, or too flat or too tall for a tone above a body.
    const bool apart = box.x0 > (pixels.width - 1) / 2 || 45 * mh < 10 * h || h < 2 * mh;
    switch (type) {
    case AccentShape::AcuteAboveA:
        if (15 * mh < 10 * mw || box.r1 - box.r0 >= h / 2)
            return 2;
        return lowerRightShare(pixels, box).above(90) ? 1 : 2;
    case AccentShape::AcuteAlone:
        if (apart)
            return 2;
        return blankRunGrows(pixels, box, box.x0 + mw / 6, box.r0, 1) ? 2 : 1;
    case AccentShape::AcuteBesideCircumflex:
        if (apart)
            return 1;
        return blankRunGrows(pixels, box, box.x0 + mw / 6, box.r0, 1) ? 1 : 2;
    case AccentShape::Circumflex:
        return circumflexRoof(pixels, cell, box);
    }
    return 2;
}
