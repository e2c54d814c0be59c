#include "ocr/lines/ComponentTable.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int32_t kLargestSide = 32767;

struct Run {
    int32_t row, from, to;
};

int32_t findRoot(std::vector<int32_t>& parent, int32_t i)
{
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

void unite(std::vector<int32_t>& parent, int32_t a, int32_t b)
{
    a = findRoot(parent, a);
    b = findRoot(parent, b);
    // The older run stays the root, so roots come in raster order.
    if (a < b)
        parent[static_cast<size_t>(b)] = a;
    else if (b < a)
        parent[static_cast<size_t>(a)] = b;
}

int16_t i16(int32_t value)
{
    return static_cast<int16_t>(value);
}

} // namespace

bool CompRectsOverlapX(const CompRect& a, const CompRect& b)
{
    return a.xMax >= b.xMin && b.xMax >= a.xMin;
}

bool CompRectsOverlapY(const CompRect& a, const CompRect& b)
{
    return a.yMax >= b.yMin && b.yMax >= a.yMin;
}

void CompRectUnion(const CompRect& a, const CompRect& b, CompRect* out)
{
    *out = {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax), std::max(a.yMax, b.yMax)};
}

int CheckLinePageHeader(const BitmapPTR& image)
{
    const BitmapInfoHeader* header = image.header;
    if (header == nullptr || image.palette == nullptr || image.bits == nullptr)
        return -1;
    if (header->bitCount != 1)
        return -12;
    if (header->size != kBitmapInfoHeaderSize || header->width < 1 || header->width > kLargestSide || header->height < 1
        || header->height > kLargestSide)
        return -1;
    const int64_t pixels = dibStride(header->width, 1) * header->height;
    if (header->sizeImage != 0 && static_cast<int64_t>(header->sizeImage) < pixels)
        return -1;
    return 0;
}

bool TraceComponents(const BitmapPTR& image, std::vector<CompRect>& components)
{
    components.clear();
    const int32_t width = image.header->width, height = image.header->height;
    const int64_t stride = dibStride(width, 1);
    const uint8_t* entry0 = image.palette;
    const uint8_t* entry1 = image.palette + 4;
    const bool inkIsZero = entry0[0] + entry0[1] + entry0[2] <= entry1[0] + entry1[1] + entry1[2];
    try {
        std::vector<Run> runs;
        std::vector<size_t> rowStart(static_cast<size_t>(height) + 1);
        for (int32_t row = 0; row < height; ++row) {
            rowStart[static_cast<size_t>(row)] = runs.size();
            const uint8_t* bits = image.bits + (height - 1 - row) * stride;
            int32_t x = 0;
            while (x < width) {
                const uint8_t byte = inkIsZero ? static_cast<uint8_t>(~bits[x / 8]) : bits[x / 8];
                if (x % 8 == 0 && byte == 0) {
                    x += 8;
                    continue;
                }
                if ((byte & (0x80 >> (x % 8))) == 0) {
                    ++x;
                    continue;
                }
                const int32_t from = x;
                while (x < width) {
                    const uint8_t b = inkIsZero ? static_cast<uint8_t>(~bits[x / 8]) : bits[x / 8];
                    if ((b & (0x80 >> (x % 8))) == 0)
                        break;
                    ++x;
                }
                runs.push_back({row, from, x - 1});
            }
        }
        rowStart[static_cast<size_t>(height)] = runs.size();

        std::vector<int32_t> parent(runs.size());
        std::iota(parent.begin(), parent.end(), 0);
        for (int32_t row = 1; row < height; ++row) {
            size_t above = rowStart[static_cast<size_t>(row - 1)];
            const size_t aboveEnd = rowStart[static_cast<size_t>(row)];
            for (size_t i = rowStart[static_cast<size_t>(row)]; i < rowStart[static_cast<size_t>(row) + 1]; ++i) {
                const Run& run = runs[i];
                while (above < aboveEnd && runs[above].to < run.from - 1)
                    ++above;
                for (size_t j = above; j < aboveEnd && runs[j].from <= run.to + 1; ++j)
                    unite(parent, static_cast<int32_t>(i), static_cast<int32_t>(j));
            }
        }
        std::vector<int32_t> slot(runs.size(), -1);
        for (size_t i = 0; i < runs.size(); ++i) {
            const Run& run = runs[i];
            const auto root = static_cast<size_t>(findRoot(parent, static_cast<int32_t>(i)));
            if (slot[root] < 0) {
                slot[root] = static_cast<int32_t>(components.size());
                components.push_back({i16(run.from), i16(run.row), i16(run.to), i16(run.row)});
                continue;
            }
            CompRect& box = components[static_cast<size_t>(slot[root])];
            box.xMin = std::min(box.xMin, i16(run.from));
            box.xMax = std::max(box.xMax, i16(run.to));
            box.yMax = i16(run.row);
        }
    } catch (const std::bad_alloc&) {
        components.clear();
        return false;
    }
    return true;
}

void PruneComponentsByGrid(std::vector<CompRect>& components, int32_t width, int32_t height, size_t maxKept)
{
    // A cell of at least 2 pixels, so that doubling always grows it.
    int32_t cell = std::max({2, width / 450, height / 450});
    while (components.size() > maxKept && cell <= kLargestSide) {
        std::erase_if(components, [cell](const CompRect& c) { return c.width() < cell && c.height() < cell; });
        cell *= 2;
    }
}

bool EstimateCharSizeFromHistograms(const std::vector<CompRect>& components, CharSize* size)
{
    constexpr int32_t kLimit = 300, kBin = 3;
    std::vector<int32_t> widths(kLimit / kBin + 1), heights(kLimit / kBin + 1);
    bool any = false;
    for (const CompRect& c : components) {
        // Specks of a pixel or two say nothing about the text's size.
        if (c.width() >= kLimit || c.height() >= kLimit || (c.width() <= 2 && c.height() <= 2))
            continue;
        ++widths[static_cast<size_t>(c.width() / kBin)];
        ++heights[static_cast<size_t>(c.height() / kBin)];
        any = true;
    }
    if (!any)
        return false;
    const auto peak = [](const std::vector<int32_t>& bins) {
        return static_cast<int32_t>(std::max_element(bins.begin(), bins.end()) - bins.begin()) * kBin + kBin - 1;
    };
    *size = {peak(widths), peak(heights)};
    return true;
}
