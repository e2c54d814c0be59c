// Line finding on an A4 page at 300 dpi (2480 x 3508) of 80 lines drawn in the held-out font: the
// whole stage (labelling, rows, page tree, reading order) against a plain two-pass labelling of
// the page's pixels with 8-connectivity, which counts the components the stage traces.

#include "bench/SideBySide.h"
#include "ocr/core/LineFinder.h"
#include "ocr/lines/ComponentTable.h"
#include "ocr/lines/LineFindingStage.h"
#include "tests/ocr/lines/TextPage.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

namespace {

constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
constexpr int kLines = 80;

int32_t rootOf(std::vector<int32_t>& parent, int32_t i)
{
    while (parent[static_cast<size_t>(i)] != i)
        i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    return i;
}

// The plain labelling: a label per pixel, joined with the four labelled neighbours before it.
size_t labelPixels(const BitmapPTR& page, std::vector<int32_t>& labels, std::vector<int32_t>& parent)
{
    const int64_t stride = dibStride(kWidth, 1);
    labels.assign(static_cast<size_t>(kWidth) * kHeight, -1);
    parent.clear();
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* bits = page.bits + (kHeight - 1 - y) * stride;
        for (int32_t x = 0; x < kWidth; ++x) {
            if ((bits[x / 8] & (0x80 >> (x % 8))) != 0)
                continue;
            int32_t label = -1;
            const auto join = [&](int32_t nx, int32_t ny) {
                if (nx < 0 || ny < 0 || nx >= kWidth)
                    return;
                const int32_t other = labels[static_cast<size_t>(ny) * kWidth + static_cast<size_t>(nx)];
                if (other < 0)
                    return;
                if (label < 0) {
                    label = rootOf(parent, other);
                    return;
                }
                const int32_t a = rootOf(parent, label), b = rootOf(parent, other);
                parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
                label = std::min(a, b);
            };
            join(x - 1, y);
            join(x - 1, y - 1);
            join(x, y - 1);
            join(x + 1, y - 1);
            if (label < 0) {
                label = static_cast<int32_t>(parent.size());
                parent.push_back(label);
            }
            labels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = label;
        }
    }
    size_t components = 0;
    for (size_t i = 0; i < parent.size(); ++i)
        components += rootOf(parent, static_cast<int32_t>(i)) == static_cast<int32_t>(i) ? 1 : 0;
    return components;
}

void BM_FindLinesA4(benchmark::State& state)
{
    const std::unique_ptr<FontFace> face = OpenHeldOutFont();
    if (face == nullptr) {
        state.SkipWithError("the held-out font (fonts-liberation2) is not installed");
        return;
    }
    TextPage page(*face, kWidth, kHeight);
    for (int i = 0; i < kLines; ++i)
        page.addText(U"Pijamalı hasta yağız şoföre çabucak güvendi; zażółć gęślą jaźń, pchnąć w tę łódź.", 28, 120,
            100 + 42 * i);
    LineFinder& finder = LineFindingStage();
    std::vector<uint8_t> storage(static_cast<size_t>(kLinePoolBytes));
    std::vector<LineBoxRecord> boxes(512);
    std::vector<int32_t> labels, parent;
    int lines = 0;
    size_t referenceComponents = 0;
    runSideBySide(
        state, [&] { finder.getLineSkew(page.image(), storage.data(), 16, &lines, boxes.data(), 512, 5, false); },
        [&] { referenceComponents = labelPixels(page.image(), labels, parent); });
    std::vector<CompRect> components;
    TraceComponents(page.image(), components);
    if (lines != kLines || components.size() != referenceComponents)
        state.SkipWithError("the line finder and the plain labelling disagree");
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FindLinesA4)->Unit(benchmark::kMillisecond);

} // namespace
