// The engine's page pool and bitmaps: taking and freeing nodes, copying a 1-bit region of an A4 page
// at 300 dpi against a plain shift-copy, and turning a colour page grey against a plain C loop and
// against a memcpy of the page (the memory bandwidth).

#include "bench/SideBySide.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/GreyConversion.h"
#include "ocr/image/PageTree.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kA4Width = 2480; // 210 x 297 mm at 300 dpi
constexpr int32_t kA4Height = 3508;

// One line of 200 characters inserted and freed again: 201 takes and 201 frees per iteration.
void BM_PoolTakeAndFree(benchmark::State& state)
{
    std::vector<PageNode> storage(kPagePoolCapacity);
    PageNodePool pool;
    InitPageNodePool(storage.data(), pool, kPagePoolCapacity, kPagePoolCapacity, 100);
    PageNode* block = InsertPageBlockNode(pool, nullptr, nullptr, PageBox {0, 0, 0, 0}, 0);
    for (auto _ : state) {
        PageNode* line = InsertPageLineNode(pool, block, nullptr, nullptr, PageBox {0, 0, 0, 0}, 0);
        PageNode* last = nullptr;
        for (int16_t i = 0; i < 200; ++i)
            last = InsertPageCharNode(pool, line, last, nullptr, PageBox {i, 10, i, 0}, 0);
        FreePageLineNode(pool, line);
    }
    state.SetItemsProcessed(state.iterations() * 402);
}
BENCHMARK(BM_PoolTakeAndFree);

BitmapPTR a4Page(int32_t depth)
{
    BitmapPTR page;
    AllocDib(page, kA4Width, kA4Height, depth, 11811, 11811);
    for (uint32_t i = 0; i < page.header->sizeImage; ++i)
        page.bits[i] = static_cast<uint8_t>(i * 37);
    return page;
}

// A block the size InitDib would allocate, for the destinations both sides write into again and
// again (so neither pays for fresh memory).
struct Destination {
    Destination(int32_t width, int32_t height, int32_t depth)
        : block(*dibBlockSize(width, height, depth))
    {
        bitmap.header = reinterpret_cast<BitmapInfoHeader*>(block.data());
    }
    std::vector<uint8_t> block;
    BitmapPTR bitmap;
};

// The reference: each row shifted byte by byte, as a C programmer would write it. Its caller hides
// the region from the compiler, so that it is not specialised for the benchmark's one shift, which
// the engine's copy only learns at run time.
[[gnu::noinline]] void plainShiftCopy(
    const uint8_t* rows, int64_t sourceStride, DibRegion region, uint8_t* out, int64_t outStride)
{
    const int shift = region.left % 8;
    const int64_t bytes = (int64_t {region.width()} + 7) / 8;
    for (int32_t r = 0; r < region.height(); ++r) {
        const uint8_t* from = rows + (region.bottom + r) * sourceStride + region.left / 8;
        uint8_t* to = out + r * outStride;
        for (int64_t k = 0; k < bytes; ++k)
            to[k] = static_cast<uint8_t>((from[k] << shift) | (from[k + 1] >> (8 - shift)));
    }
}

// The whole page less a 3-pixel margin, so that every byte is shifted; both sides write into a
// block made once.
void BM_CopyA4OneBitRegion(benchmark::State& state)
{
    BitmapPTR page = a4Page(1);
    const PageBox box {3, kA4Height - 4, kA4Width - 4, 3};
    const DibRegion region = regionOf(box);
    Destination ours(region.width(), region.height(), 1);
    const int64_t stride = dibStride(region.width(), 1);
    std::vector<uint8_t> reference(static_cast<size_t>(stride * region.height()));
    const auto copyOurs = [&] { CopyDibRegion(page, ours.bitmap, box, false); };
    const auto copyReference = [&] {
        DibRegion unknown = region;
        benchmark::DoNotOptimize(unknown);
        plainShiftCopy(page.bits, dibStride(kA4Width, 1), unknown, reference.data(), stride);
    };
    copyOurs();
    copyReference();
    const size_t rowBytes = static_cast<size_t>((region.width() + 7) / 8);
    for (int32_t r = 0; r < region.height(); ++r)
        if (std::memcmp(ours.bitmap.bits + r * stride, reference.data() + r * stride, rowBytes) != 0) {
            state.SkipWithError("the copy differs from the plain shift-copy");
            break;
        }
    runSideBySide(state, copyOurs, copyReference);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.header->sizeImage));
    ReleaseBitmapPtrBlock(&page);
}
BENCHMARK(BM_CopyA4OneBitRegion)->Unit(benchmark::kMillisecond);

// A 24-bit A4 page and its grey page in blocks made once; the engine's conversion writes into its
// own.
struct GreyPages {
    GreyPages()
        : colour(a4Page(24))
        , ours(kA4Width, kA4Height, 8)
    {
    }
    ~GreyPages() { ReleaseBitmapPtrBlock(&colour); }
    GreyPages(const GreyPages&) = delete;
    GreyPages& operator=(const GreyPages&) = delete;

    void convert() { ConvertDibToGrey(colour, ours.bitmap, false); }

    BitmapPTR colour;
    Destination ours;
};

// Items are pixels: the rate reads as megapixels per second. The reference is the same weighing as
// a plain C loop.
void BM_ColourA4ToGrey(benchmark::State& state)
{
    GreyPages pages;
    const int64_t stride = dibStride(kA4Width, 8);
    const int64_t colourStride = dibStride(kA4Width, 24);
    std::vector<uint8_t> reference(static_cast<size_t>(stride * kA4Height));
    const auto convertReference = [&] {
        for (int32_t y = 0; y < kA4Height; ++y) {
            const uint8_t* in = pages.colour.bits + y * colourStride;
            uint8_t* out = reference.data() + y * stride;
            for (int32_t x = 0; x < kA4Width; ++x, in += 3)
                out[x] = static_cast<uint8_t>((2 * in[0] + 9 * in[1] + 5 * in[2]) >> 4);
        }
    };
    pages.convert();
    convertReference();
    for (int32_t y = 0; y < kA4Height; ++y)
        if (std::memcmp(pages.ours.bitmap.bits + y * stride, reference.data() + y * stride, kA4Width) != 0) {
            state.SkipWithError("the grey page differs from the plain loop's");
            break;
        }
    runSideBySide(
        state, [&] { pages.convert(); }, convertReference);
    state.SetItemsProcessed(state.iterations() * int64_t {kA4Width} * kA4Height);
}
BENCHMARK(BM_ColourA4ToGrey)->Unit(benchmark::kMillisecond);

// The same conversion against a memcpy of the colour page, which reads as much and writes three
// times more: the memory bandwidth bounds it.
void BM_ColourA4ToGreyAgainstMemcpy(benchmark::State& state)
{
    GreyPages pages;
    std::vector<uint8_t> copy(pages.colour.header->sizeImage);
    const auto copyPage = [&] {
        std::memcpy(copy.data(), pages.colour.bits, copy.size());
        benchmark::DoNotOptimize(copy.data());
    };
    copyPage();
    if (std::memcmp(copy.data(), pages.colour.bits, copy.size()) != 0)
        state.SkipWithError("the copy differs from the page");
    runSideBySide(
        state, [&] { pages.convert(); }, copyPage);
}
BENCHMARK(BM_ColourA4ToGreyAgainstMemcpy)->Unit(benchmark::kMillisecond);

} // namespace
