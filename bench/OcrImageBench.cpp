// The engine's page pool and bitmaps: taking and freeing nodes, copying a region of an A4 page at
// 300 dpi, and turning a colour page grey.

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

// The whole page less a 3-pixel margin, so that every byte is shifted.
void BM_CopyA4OneBitRegion(benchmark::State& state)
{
    BitmapPTR page = a4Page(1);
    const PageBox box {3, kA4Height - 4, kA4Width - 4, 3};
    for (auto _ : state) {
        BitmapPTR copy;
        CopyDibRegion(page, copy, box, true);
        benchmark::DoNotOptimize(copy.bits);
        ReleaseBitmapPtrBlock(&copy);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.header->sizeImage));
    ReleaseBitmapPtrBlock(&page);
}
BENCHMARK(BM_CopyA4OneBitRegion)->Unit(benchmark::kMillisecond);

// Items are pixels: the rate reads as megapixels per second.
void BM_ColourA4ToGrey(benchmark::State& state)
{
    BitmapPTR page = a4Page(24);
    for (auto _ : state) {
        BitmapPTR grey;
        ConvertDibToGrey(page, grey, true);
        benchmark::DoNotOptimize(grey.bits);
        ReleaseBitmapPtrBlock(&grey);
    }
    state.SetItemsProcessed(state.iterations() * int64_t {kA4Width} * kA4Height);
    ReleaseBitmapPtrBlock(&page);
}
BENCHMARK(BM_ColourA4ToGrey)->Unit(benchmark::kMillisecond);

} // namespace
