// The binarisers on rendered text: the page binariser on a 24-bit A4 page at 300 dpi and the
// text-line binariser on a 640 x 480 pen picture, each against a plain global Otsu threshold over
// the same picture in a C loop. Both results must agree on nearly every pixel (the binarisers differ
// from a global threshold only at stroke edges and specks); the counters report milliseconds per
// megapixel and the ratio of our time to the plain loop's.

#include "bench/SideBySide.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/binarize/BinarizeForRecognition.h"
#include "ocr/image/binarize/CBinTextLine.h"
#include "tools/text_page/TextPage.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The reference: grey from 24-bit pixels and Otsu's threshold over the whole picture, black below.
std::vector<uint8_t> plainOtsu(const BitmapPTR& picture)
{
    const int32_t w = picture.header->width;
    const int32_t h = picture.header->height;
    const int32_t bytes = picture.header->bitCount / 8;
    const auto stride = static_cast<size_t>(dibStride(w, picture.header->bitCount));
    std::vector<uint8_t> grey(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::array<int64_t, 256> histogram {};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = picture.bits + static_cast<size_t>(y) * stride + static_cast<size_t>(x * bytes);
            const uint8_t v = bytes == 3 ? static_cast<uint8_t>((2 * p[0] + 9 * p[1] + 5 * p[2]) / 16) : p[0];
            grey[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = v;
            ++histogram[v];
        }
    int64_t total = 0;
    int64_t sum = 0;
    for (int v = 0; v < 256; ++v) {
        total += histogram[static_cast<size_t>(v)];
        sum += v * histogram[static_cast<size_t>(v)];
    }
    double best = -1;
    int threshold = 0;
    int64_t below = 0;
    int64_t belowSum = 0;
    for (int t = 0; t < 255; ++t) {
        below += histogram[static_cast<size_t>(t)];
        belowSum += t * histogram[static_cast<size_t>(t)];
        if (below == 0 || below == total)
            continue;
        const double m0 = static_cast<double>(belowSum) / static_cast<double>(below);
        const double m1 = static_cast<double>(sum - belowSum) / static_cast<double>(total - below);
        const double score = static_cast<double>(below) * static_cast<double>(total - below) * (m1 - m0) * (m1 - m0);
        if (score > best) {
            best = score;
            threshold = t;
        }
    }
    for (uint8_t& v : grey)
        v = v <= threshold ? 0 : 1; // 0 black
    return grey;
}

// The share of pixels on which a 1-bit picture (rows bottom-up) and the reference (rows bottom-up)
// agree.
double agreement(const BitmapPTR& oneBit, const std::vector<uint8_t>& reference)
{
    const int32_t w = oneBit.header->width;
    const int32_t h = oneBit.header->height;
    const auto stride = static_cast<size_t>(dibStride(w, 1));
    int64_t same = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool white
                = (oneBit.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
            same += white == (reference[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] != 0);
        }
    return static_cast<double>(same) / (static_cast<double>(w) * static_cast<double>(h));
}

TextPage pageOfLines(int32_t columns, int32_t lines, int32_t scale, int32_t noise, int32_t width, int32_t height)
{
    const std::string pangram = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG ";
    std::vector<std::string> text(static_cast<size_t>(lines));
    for (int32_t l = 0; l < lines; ++l)
        while (static_cast<int32_t>(text[static_cast<size_t>(l)].size()) < columns)
            text[static_cast<size_t>(l)] += pangram.substr(static_cast<size_t>(l) % 9);
    std::vector<std::string_view> views;
    for (std::string& line : text) {
        line.resize(static_cast<size_t>(columns));
        views.emplace_back(line);
    }
    return drawTextPage(views,
        {.scale = scale, .ink = 45, .ground = 210, .noise = noise, .specks = 500, .width = width, .height = height});
}

void report(
    benchmark::State& state, const BitmapPTR& picture, double ours, double reference, int64_t rounds, double agreed)
{
    const double megapixels = static_cast<double>(picture.header->width) * picture.header->height / 1e6;
    state.counters["ms_per_MP"] = ours * 1000.0 / static_cast<double>(rounds) / megapixels;
    state.counters["otsu_ms_per_MP"] = reference * 1000.0 / static_cast<double>(rounds) / megapixels;
    state.counters["ratio"] = ours / reference;
    state.counters["agreement"] = agreed;
}

// A4 at 300 dpi: 2480 x 3508 pixels, 24 bits.
void BM_BinarizeA4Page(benchmark::State& state)
{
    const TextPage page = pageOfLines(99, 85, 4, 10, 2480, 3508);
    BitmapPTR picture = page.toBitmap(24);
    const PicturePoint first {0, 0};
    const PicturePoint second {page.width - 1, page.height - 1};
    std::vector<uint8_t> work(
        static_cast<size_t>(BinarizeDibPlain(picture, nullptr, nullptr, 0, first, second, false)));
    double ours = 0;
    double reference = 0;
    double agreed = 1;
    int64_t rounds = 0;
    for (auto _ : state) {
        BitmapPTR output;
        ours += secondsOf([&] { BinarizeDibPlain(picture, &output, work.data(), work.size(), first, second, false); });
        std::vector<uint8_t> plain;
        reference += secondsOf([&] { plain = plainOtsu(picture); });
        agreed = std::min(agreed, agreement(output, plain));
        releaseBitmapBlock(output);
        ++rounds;
    }
    if (agreed < 0.97)
        state.SkipWithError("the binariser and the plain threshold disagree");
    report(state, picture, ours, reference, rounds, agreed);
    releaseBitmapBlock(picture);
}
BENCHMARK(BM_BinarizeA4Page)->Unit(benchmark::kMillisecond)->Iterations(3);

// A pen picture: 640 x 480, 8-bit grey, a few lines of large text.
void BM_BinarizePenPicture(benchmark::State& state)
{
    const TextPage page = pageOfLines(22, 9, 4, 12, 640, 480);
    BitmapPTR source = page.toBitmap(8);
    double ours = 0;
    double reference = 0;
    double agreed = 1;
    int64_t rounds = 0;
    for (auto _ : state) {
        BitmapPTR picture;
        CloneDib(source, picture, true);
        std::vector<uint8_t> plain;
        reference += secondsOf([&] { plain = plainOtsu(picture); });
        CHDBitmap bitmap(picture);
        ours += secondsOf([&] { CBinTextLine(&bitmap).Binarize(); });
        agreed = std::min(agreed, agreement(picture, plain));
        releaseBitmapBlock(picture);
        ++rounds;
    }
    if (agreed < 0.97)
        state.SkipWithError("the binariser and the plain threshold disagree");
    report(state, source, ours, reference, rounds, agreed);
    releaseBitmapBlock(source);
}
BENCHMARK(BM_BinarizePenPicture)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
