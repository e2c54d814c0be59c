/*
 * Finds specks on a 1-bit page and paints them white. The run lengths give a stroke width, the
 * stroke width gives a size limit, and the flood fill lists the pixels of every black component
 * within that limit. The pixel indices count rows from the top while the bitmap stores them from
 * the bottom, and Rows converts between the two. Because an index holds only the position, a list
 * taken from a 1-bit page can also be applied to a grey picture of the same size.
 */
#include "ocr/image/StrayInkDots.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

namespace {

// Run lengths past this are strokes no page of text has; they are not counted.
constexpr int32_t kLongestRun = 64;

struct Rows {
    int32_t width = 0;
    int32_t height = 0;
    int64_t stride = 0;

    // The stride follows the picture's own depth, which lets WhitenPixels use the same indices at
    // 1 and 8 bits. The height loses its sign because WhitenPixels, unlike isOneBit, lets a
    // negative one through.
    explicit Rows(const BitmapPTR& page)
        : width(page.header->width)
        , height(std::abs(page.header->height))
        , stride(dibStride(page.header->width, page.header->bitCount))
    {
    }
    // The stored row of a row counted from the top (the rows are stored bottom row first).
    int64_t storedRow(int32_t y) const { return height - 1 - y; }
};

bool isOneBit(const BitmapPTR& page)
{
    return page.header != nullptr && page.bits != nullptr && page.header->bitCount == 1 && page.header->width > 0
        && page.header->height > 0;
}

bool blackAt(const BitmapPTR& page, const Rows& rows, int32_t x, int32_t y)
{
    // The leftmost pixel is the top bit: x = 10 tests mask 0x20 of byte 1.
    return (page.bits[rows.storedRow(y) * rows.stride + x / 8] & (0x80 >> (x % 8))) == 0;
}

} // namespace

int32_t MostFrequentRunLength(const BitmapPTR& page)
{
    if (!isOneBit(page))
        return 0;
    const Rows rows(page);
    std::array<int64_t, kLongestRun + 1> counts {};
    for (int32_t y = 0; y < rows.height; ++y) {
        int32_t run = 0;
        // Goes one step past the last column, so that a run touching the right edge is closed and
        // counted too.
        for (int32_t x = 0; x <= rows.width; ++x) {
            if (x < rows.width && blackAt(page, rows, x, y)) {
                ++run;
                continue;
            }
            if (run >= 2 && run <= kLongestRun)
                ++counts[static_cast<size_t>(run)];
            run = 0;
        }
    }
    // The first maximum wins, so a tie goes to the shorter run. Entries 0 and 1 stay zero, and a
    // page without counted runs gives 0.
    const auto most = std::max_element(counts.begin(), counts.end());
    return *most > 0 ? static_cast<int32_t>(most - counts.begin()) : 0;
}

int32_t LargestStrayDotOf(int32_t strokeWidth)
{
    // A stroke of 3 allows dots of 3 pixels, and one of 5 allows 25 / 3 = 8.
    return strokeWidth < 3 ? 0 : strokeWidth * strokeWidth / 3;
}

std::vector<uint32_t> FindStrayInkDots(const BitmapPTR& page, int32_t limit)
{
    std::vector<uint32_t> strayDots;
    if (!isOneBit(page) || limit < 1)
        return strayDots;
    const Rows rows(page);
    const auto count = static_cast<size_t>(rows.width) * static_cast<size_t>(rows.height);
    try {
        std::vector<uint8_t> seen(count, 0);
        std::vector<uint32_t> component;
        std::vector<uint32_t> pending;
        for (int32_t y = 0; y < rows.height; ++y) {
            for (int32_t x = 0; x < rows.width; ++x) {
                const auto start
                    = static_cast<uint32_t>(y) * static_cast<uint32_t>(rows.width) + static_cast<uint32_t>(x);
                if (seen[start] != 0 || !blackAt(page, rows, x, y))
                    continue;
                // The whole component is walked, so that none of it starts another; only a small
                // one is kept.
                component.clear();
                pending.assign(1, start);
                // Pixels are marked when they are pushed, not when they are popped, so none enters
                // the stack twice.
                seen[start] = 1;
                while (!pending.empty()) {
                    const uint32_t at = pending.back();
                    pending.pop_back();
                    // Stops at limit + 1 entries, enough to show that the component is too large:
                    // with a limit of 8, a blot of 500 pixels keeps 9 and fails the test below.
                    if (component.size() <= static_cast<size_t>(limit))
                        component.push_back(at);
                    const auto px = static_cast<int32_t>(at % static_cast<uint32_t>(rows.width));
                    const auto py = static_cast<int32_t>(at / static_cast<uint32_t>(rows.width));
                    for (int32_t ny = std::max(py - 1, 0); ny <= std::min(py + 1, rows.height - 1); ++ny) {
                        for (int32_t nx = std::max(px - 1, 0); nx <= std::min(px + 1, rows.width - 1); ++nx) {
                            const auto next = static_cast<uint32_t>(ny) * static_cast<uint32_t>(rows.width)
                                + static_cast<uint32_t>(nx);
                            if (seen[next] == 0 && blackAt(page, rows, nx, ny)) {
                                seen[next] = 1;
                                pending.push_back(next);
                            }
                        }
                    }
                }
                if (component.size() <= static_cast<size_t>(limit))
                    strayDots.insert(strayDots.end(), component.begin(), component.end());
            }
        }
    } catch (const std::bad_alloc&) {
        // A partial list is dropped, so running out of memory looks to the caller like a page
        // without stray dots.
        strayDots.clear();
    }
    return strayDots;
}

void WhitenPixels(BitmapPTR& picture, std::span<const uint32_t> pixels)
{
    if (picture.header == nullptr || picture.bits == nullptr || picture.header->width <= 0)
        return;
    const uint16_t depth = picture.header->bitCount;
    if (depth != 1 && depth != 8)
        return;
    const Rows rows(picture);
    const auto width = static_cast<uint32_t>(rows.width);
    for (const uint32_t at : pixels) {
        const auto x = static_cast<int32_t>(at % width);
        const auto y = static_cast<int32_t>(at / width);
        // An index below the last row would give a negative stored row, hence an address before
        // the bits.
        if (y >= rows.height)
            continue;
        uint8_t* row = picture.bits + rows.storedRow(y) * rows.stride;
        if (depth == 1)
            row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
        else
            row[x] = 255;
    }
}
