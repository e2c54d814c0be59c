// The engine's JPEG reader against a plain libjpeg decode of the same 12-megapixel picture into the
// same layout, and a 1-bit quarter turn of an A4 page at 300 dpi against a plain 8 x 8 bit-block
// transpose.

#include "bench/SideBySide.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/JpegFile.h"
#include "ocr/image/PackedDib.h"
#include "ocr/image/QuarterTurns.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <malloc.h>

namespace {

constexpr int kJpegWidth = 4000;
constexpr int kJpegHeight = 3000;

// A 4000 x 3000 colour picture with gradients and edges, encoded once at quality 75.
const std::vector<uint8_t>& twelveMegapixelJpeg()
{
    static const std::vector<uint8_t> bytes = [] {
        const int64_t stride = dibStride(kJpegWidth, 24);
        std::vector<uint8_t> rows(static_cast<size_t>(stride * kJpegHeight));
        for (int y = 0; y < kJpegHeight; ++y)
            for (int x = 0; x < kJpegWidth; ++x) {
                uint8_t* pixel = rows.data() + y * stride + 3 * x;
                pixel[0] = static_cast<uint8_t>(x / 16);
                pixel[1] = static_cast<uint8_t>(y / 12);
                pixel[2] = static_cast<uint8_t>(((x / 40) + (y / 40)) % 2 ? 230 : 20);
            }
        BitmapInfoHeader* picture = CreateDibFromBuffer(kJpegWidth, kJpegHeight, 24, rows.data(), 0, nullptr);
        std::vector<uint8_t> encoded;
        WriteJpegMemory(picture, encoded);
        std::free(picture);
        return encoded;
    }();
    return bytes;
}

// The reference: libjpeg decoding straight into bottom-up rows of the bitmap's stride, blue, green,
// red (or grey), into one buffer made once.
void plainDecode(const std::vector<uint8_t>& jpeg, bool grey, std::vector<uint8_t>& rows)
{
    jpeg_decompress_struct decoder {};
    jpeg_error_mgr errors {};
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&decoder);
    const int64_t stride = dibStride(decoder.output_width, 8 * decoder.output_components);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = rows.data() + (int64_t {decoder.output_height} - 1 - decoder.output_scanline) * stride;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
}

// Warm memory on both sides: the reference decodes into one buffer, and ours gets the same memory
// back from malloc at every decode because large blocks are kept in the heap rather than mapped
// afresh (M_MMAP_MAX 0) and the heap is never trimmed. `same_block` is 1 when every decode of ours
// got the block of the one before.
void BM_ReadJpeg12MP(benchmark::State& state)
{
    const std::vector<uint8_t>& jpeg = twelveMegapixelJpeg();
    const bool grey = state.range(0) != 0;
    const int64_t stride = dibStride(kJpegWidth, grey ? 8 : 24);
    std::vector<uint8_t> reference(static_cast<size_t>(stride * kJpegHeight));
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    BitmapPTR* checked = ReadJpegMemory(jpeg.data(), jpeg.size(), 1, grey);
    plainDecode(jpeg, grey, reference);
    if (checked == nullptr || std::memcmp(checked->bits, reference.data(), reference.size()) != 0)
        state.SkipWithError("the engine's decode differs from plain libjpeg's");
    const void* lastBlock = checked != nullptr ? checked->header : nullptr;
    FreeBitmapPtrRecord(checked);

    bool sameBlock = true;
    const auto decodeOurs = [&] {
        BitmapPTR* const picture = ReadJpegMemory(jpeg.data(), jpeg.size(), 1, grey);
        sameBlock = sameBlock && picture != nullptr && picture->header == lastBlock;
        FreeBitmapPtrRecord(picture);
    };
    runSideBySide(state, decodeOurs, [&] { plainDecode(jpeg, grey, reference); });
    state.counters["same_block"] = sameBlock ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * kJpegWidth * kJpegHeight);
    mallopt(M_MMAP_MAX, 65536);
}
BENCHMARK(BM_ReadJpeg12MP)->Arg(0)->Arg(1)->ArgNames({"grey"})->Unit(benchmark::kMillisecond);

// The reference quarter turn by 90 degrees: gather eight source rows of one byte column, transpose
// the 8 x 8 bits in a 64-bit word, scatter the bytes to eight result rows.
void plainQuarterTurn(const uint8_t* source, int32_t width, int32_t height, uint8_t* result)
{
    const int64_t sourceStride = dibStride(width, 1);
    const int64_t resultStride = dibStride(height, 1);
    for (int32_t y = 0; y < height; y += 8) {
        for (int32_t b = 0; b < (width + 7) / 8; ++b) {
            uint64_t block = 0;
            for (int m = 0; m < 8 && y + m < height; ++m)
                block |= uint64_t {source[(y + m) * sourceStride + b]} << (56 - 8 * m);
            if (block == 0)
                continue;
            uint64_t t = (block ^ (block >> 7)) & 0x00AA00AA00AA00AAULL;
            block ^= t ^ (t << 7);
            t = (block ^ (block >> 14)) & 0x0000CCCC0000CCCCULL;
            block ^= t ^ (t << 14);
            t = (block ^ (block >> 28)) & 0x00000000F0F0F0F0ULL;
            block ^= t ^ (t << 28);
            for (int i = 0; i < 8 && 8 * b + i < width; ++i)
                result[(width - 1 - (8 * b + i)) * resultStride + y / 8] = static_cast<uint8_t>(block >> (56 - 8 * i));
        }
    }
}

// An A4 page of 2480 x 3508 (both sides multiples of 8, so the reference needs no edge masks),
// mostly white as a page is. Both sides make a new cleared block per turn, as the engine's turn
// does.
void BM_QuarterTurnA4OneBit(benchmark::State& state)
{
    constexpr int32_t width = 2480;
    constexpr int32_t height = 3508;
    BitmapPTR page;
    AllocDib(page, width, height, 1, 11811, 11811);
    for (uint32_t i = 0; i < page.header->sizeImage; ++i)
        page.bits[i] = static_cast<uint8_t>(i % 7 == 0 ? 0x0F : 0xFF);
    const size_t turnedBytes = static_cast<size_t>(dibStride(height, 1) * width);

    BitmapPTR turned;
    RotateDibQuarterTurns(page, turned, 90);
    auto* reference = static_cast<uint8_t*>(std::calloc(1, turnedBytes));
    plainQuarterTurn(page.bits, width, height, reference);
    if (turned.bits == nullptr || std::memcmp(turned.bits, reference, turnedBytes) != 0)
        state.SkipWithError("the engine's turn differs from the plain transpose");
    ReleaseBitmapPtrBlock(&turned);
    std::free(reference);

    const auto turnOurs = [&] {
        BitmapPTR result;
        RotateDibQuarterTurns(page, result, 90);
        benchmark::DoNotOptimize(result.bits);
        ReleaseBitmapPtrBlock(&result);
    };
    const auto turnReference = [&] {
        auto* result = static_cast<uint8_t*>(std::calloc(1, turnedBytes));
        plainQuarterTurn(page.bits, width, height, result);
        benchmark::DoNotOptimize(result);
        std::free(result);
    };
    runSideBySide(state, turnOurs, turnReference);
    state.SetItemsProcessed(state.iterations() * width * height);
    ReleaseBitmapPtrBlock(&page);
}
BENCHMARK(BM_QuarterTurnA4OneBit)->Unit(benchmark::kMillisecond);

} // namespace
