// The engine's JPEG reader against a plain libjpeg decode of the same 12-megapixel picture, and a
// quarter turn of an A4 page at 300 dpi.

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/JpegFile.h"
#include "ocr/image/PackedDib.h"
#include "ocr/image/QuarterTurns.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// A 4000 x 3000 colour picture with gradients and edges, encoded once at quality 75.
const std::vector<uint8_t>& twelveMegapixelJpeg()
{
    static const std::vector<uint8_t> bytes = [] {
        constexpr int width = 4000;
        constexpr int height = 3000;
        const int64_t stride = dibStride(width, 24);
        std::vector<uint8_t> rows(static_cast<size_t>(stride * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* pixel = rows.data() + y * stride + 3 * x;
                pixel[0] = static_cast<uint8_t>(x / 16);
                pixel[1] = static_cast<uint8_t>(y / 12);
                pixel[2] = static_cast<uint8_t>(((x / 40) + (y / 40)) % 2 ? 230 : 20);
            }
        BitmapInfoHeader* picture = CreateDibFromBuffer(width, height, 24, rows.data(), 0, nullptr);
        std::vector<uint8_t> encoded;
        WriteJpegMemory(picture, encoded);
        std::free(picture);
        return encoded;
    }();
    return bytes;
}

void BM_ReadJpeg12MP(benchmark::State& state)
{
    const std::vector<uint8_t>& jpeg = twelveMegapixelJpeg();
    const bool grey = state.range(0) != 0;
    for (auto _ : state) {
        // A constant pointer: GCC miscompiles the benchmark library's read-write form for a local.
        BitmapPTR* const picture = ReadJpegMemory(jpeg.data(), jpeg.size(), 1, grey);
        benchmark::DoNotOptimize(picture);
        FreeBitmapPtrRecord(picture);
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_ReadJpeg12MP)->Arg(0)->Arg(1)->ArgNames({"grey"})->Unit(benchmark::kMillisecond);

// The same decode straight through libjpeg into one buffer, rows top-down and colours as they come.
void BM_PlainLibjpeg12MP(benchmark::State& state)
{
    const std::vector<uint8_t>& jpeg = twelveMegapixelJpeg();
    const bool grey = state.range(0) != 0;
    for (auto _ : state) {
        jpeg_decompress_struct decoder {};
        jpeg_error_mgr errors {};
        decoder.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&decoder);
        jpeg_mem_src(&decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&decoder, TRUE);
        if (grey)
            decoder.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&decoder);
        const size_t rowBytes = size_t {decoder.output_width} * static_cast<size_t>(decoder.output_components);
        std::vector<uint8_t> pixels(rowBytes * decoder.output_height);
        while (decoder.output_scanline < decoder.output_height) {
            JSAMPROW row = pixels.data() + rowBytes * decoder.output_scanline;
            jpeg_read_scanlines(&decoder, &row, 1);
        }
        jpeg_finish_decompress(&decoder);
        jpeg_destroy_decompress(&decoder);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_PlainLibjpeg12MP)->Arg(0)->Arg(1)->ArgNames({"grey"})->Unit(benchmark::kMillisecond);

void BM_QuarterTurnA4OneBit(benchmark::State& state)
{
    BitmapPTR page;
    AllocDib(page, 2480, 3508, 1, 11811, 11811);
    for (uint32_t i = 0; i < page.header->sizeImage; ++i)
        page.bits[i] = static_cast<uint8_t>(i % 7 == 0 ? 0x0F : 0xFF); // mostly white, as a page is
    for (auto _ : state) {
        BitmapPTR turned;
        RotateDibQuarterTurns(page, turned, 90);
        benchmark::DoNotOptimize(turned.bits);
        ReleaseBitmapPtrBlock(&turned);
    }
    state.SetItemsProcessed(state.iterations() * 2480 * 3508);
    ReleaseBitmapPtrBlock(&page);
}
BENCHMARK(BM_QuarterTurnA4OneBit)->Unit(benchmark::kMillisecond);

} // namespace
