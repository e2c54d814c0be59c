/*
 * Turns a 1-bit cell picture into one byte a pixel and counts its black pixels by column and by
 * row, picking out a peak column and a reference row on the way. A cell has to be filled by unpack
 * or fromPixels first, since these size both the pixels and the shared count block. The two
 * profile builders then read pixels through black() and store counts in that block. Their maximum
 * and position arguments are read as well as written, so the caller's starting values take part in
 * the result.
 */
#include "ocr/cjk/korean/HangulCell.h"

#include <algorithm>
#include <limits>
#include <new>

int CellImage::unpack(const BitmapPTR& bitmap)
{
    const BitmapInfoHeader* header = bitmap.header;
    if (header == nullptr || bitmap.bits == nullptr || header->bitCount != 1)
        return -1;
    const int32_t width = header->width;
    const int32_t height = header->height;
    constexpr int32_t kLimit = std::numeric_limits<int16_t>::max();
    if (width < 1 || height < 1 || width > kLimit || height > kLimit)
        return -1;
    const auto stride = static_cast<size_t>(dibStride(width, 1));
    std::vector<uint8_t> pixels;
    std::vector<uint16_t> profiles;
    // Both buffers are built as locals and moved in only at the end, so running out of memory
    // leaves the cell as it was.
    try {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        profiles.assign(static_cast<size_t>(2 * width + height), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* source = bitmap.bits + static_cast<size_t>(r) * stride;
        uint8_t* target = pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(width);
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20.
        for (int32_t x = 0; x < width; ++x)
            target[x] = (source[x >> 3] & (0x80u >> (x & 7))) == 0 ? 1 : 0;
    }
    // A header can claim any pixels-per-metre: the product is taken in 64 bits and held in range.
    const int64_t dpi = static_cast<int64_t>(header->xPelsPerMeter) * 254 / 10000;
    // Converts to dots per inch, rounding down: 11811 pixels per metre gives 299.
    m_resolution = static_cast<int16_t>(std::clamp<int64_t>(dpi, std::numeric_limits<int16_t>::min(), kLimit));
    m_width = static_cast<int16_t>(width);
    m_height = static_cast<int16_t>(height);
    m_pixels = std::move(pixels);
    m_profiles = std::move(profiles);
    return 0;
}

CellImage CellImage::fromPixels(int width, int height, std::vector<uint8_t> pixels)
{
    CellImage cell;
    cell.m_width = static_cast<int16_t>(std::clamp(width, 0, 32767));
    cell.m_height = static_cast<int16_t>(std::clamp(height, 0, 32767));
    // Too few bytes are filled up with 0, which is white, and surplus ones are dropped, so black()
    // cannot index past the end.
    pixels.resize(static_cast<size_t>(cell.m_width) * static_cast<size_t>(cell.m_height));
    cell.m_pixels = std::move(pixels);
    cell.m_profiles.assign(static_cast<size_t>(2 * cell.m_width + cell.m_height), 0);
    return cell;
}

void BuildColumnProfile(CellImage& cell, int& maxCount, int& maxAt, int columns, int firstRow, int endRow)
{
    // setColumn does not check its index, so this bound keeps the writes out of the extents stored
    // next.
    columns = std::min(columns, cell.width());
    for (int x = 0; x < columns; ++x) {
        if (endRow > 0) {
            int count = 0;
            for (int r = firstRow; r < endRow; ++r)
                count += cell.black(r, x) ? 1 : 0;
            cell.setColumn(x, count);
        }
        // Counts 5, 9, 9 from a maximum of 0 give maxAt 2. With endRow at 0 or less this searches
        // the counts already stored.
        if (maxCount >= 0 && cell.column(x) >= maxCount) {
            maxCount = cell.column(x);
            maxAt = x;
        }
    }
}

namespace {

struct RowStep {
    int i; // the row
    int n; // its count
    int M; // the maximum before it
    int d; // n - M
    int W;
    int H;
};

// Rules 1 and 4 share their shape; they differ in the bounds named here.
bool followWideRule(const RowStep& s, int& refRow, bool four)
{
    const double refLimit = four ? 0.45 : 0.4;
    // A row matching or beating the maximum, in the lower 65% of the cell, moves the reference if
    // one of four conditions holds. With W and H 40, row 24 replaces row 20 when the old maximum
    // is 30, as 30 < 32.
    if (s.d >= 0 && (refRow < refLimit * s.H || s.i - refRow == 1 || s.M < 0.8 * s.W || s.n == s.W)
        && s.i < 0.65 * s.H) {
        refRow = s.i;
        return true;
    }
    if (four) {
        // Accepts rows up to two pixels short of a nearly full maximum. Once the maximum is the
        // full width, only cells wider than 50 get this, and only for a row exactly one short.
        if (((s.W > 50 && s.d == -1) || s.M != s.W) && s.M > 0.85 * s.W && s.d >= -2 && refRow < 0.45 * s.H
            && s.i < 0.65 * s.H) {
            refRow = s.i;
            return true;
        }
        // A large jump counts at any height. The division drops the fraction, so W = 45 needs a
        // rise of 5 here, but 4 under rule 1.
        if (s.d > s.W / 10) {
            refRow = s.i;
            return true;
        }
        return !(s.M == s.W && s.n == 0 && s.i > 0.5 * s.H);
    }
    if (s.M != s.W && s.M > 0.85 * s.W && s.d >= -2 && refRow < 0.5 * s.H && s.i < 0.6 * s.H) {
        refRow = s.i;
        return true;
    }
    if (s.d >= s.W / 10) {
        refRow = s.i;
        return true;
    }
    // Rule 1 ends once a nearly full row has been seen, the count falls below three quarters of
    // the width and the reference lies above 45% of the height.
    return !(s.M >= 0.95 * s.W && s.n < 0.75 * s.W && refRow > 0.45 * s.H);
}

} // namespace

void BuildRowProfile(CellImage& cell, int rows, int& maxCount, int& refRow, int columns, int rule)
{
    rows = std::min(rows, cell.height());
    columns = std::min(columns, cell.width());
    bool active = true;
    for (int i = 0; i < rows; ++i) {
        int n = 0;
        for (int x = 0; x < columns; ++x)
            n += cell.black(i, x) ? 1 : 0;
        cell.setRow(i, n);
        // M must be the maximum before this row, so maxCount is raised only after the switch. W is
        // the whole cell's width even when fewer columns are counted.
        const RowStep s {i, n, maxCount, n - maxCount, cell.width(), cell.height()};
        switch (rule) {
        case 0:
            if (!active)
                break;
            // Ties move the reference up. In a narrow, tall cell, such as 16 by 30, a blank row
            // after one of at least 14 pixels ends the search, though counting continues.
            if (s.d >= 0 && i < 0.75 * s.H)
                refRow = i;
            else if (n == 0 && s.W < 20 && s.H > 2 * 0.85 * s.W && s.M > 0.85 * s.W)
                active = false;
            break;
        case 1:
        case 4:
            if (active)
                active = followWideRule(s, refRow, rule == 4);
            break;
        case 3:
            if (s.d >= 0)
                refRow = i;
            break;
        case 2:
            // Only a strict rise in the lowest 30% counts, which is rows 0 to 11 of 40.
            if (s.d > 0 && i < 0.3 * s.H)
                refRow = i;
            break;
        default:
            break;
        }
        if (s.d > 0)
            maxCount = n;
    }
}
