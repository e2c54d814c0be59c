// Line finding on an A4 page at 300 dpi (2480 x 3508) of 80 lines drawn in the held-out font: the
// whole stage (labelling, rows, page tree, reading order) against a plain two-pass labelling of
// the page's pixels with 8-connectivity, which counts the components the stage traces.

#include "bench/PixelLabelling.h"
#include "bench/SideBySide.h"
#include "ocr/core/LineFinder.h"
#include "ocr/lines/ComponentLabelling.h"
#include "ocr/lines/LineFindingStage.h"
#include "tests/ocr/lines/TextPage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
constexpr int kLines = 80;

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
        [&] { referenceComponents = LabelPagePixels(page.image(), labels, parent); });
    ComponentTable table;
    BuildLabelMap(table, page.image());
    LabelComponents(table);
    // The labelling keeps the components that reach a 450th of the page either way; the page holds
    // no rule or picture for its other tests to refuse.
    const size_t reaching = CountComponentsReaching(page.image(), labels, parent, kWidth / 450, kHeight / 450);
    if (lines != kLines || referenceComponents == 0 || table.records.size() != reaching)
        state.SkipWithError("the line finder and the plain labelling disagree");
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FindLinesA4)->Unit(benchmark::kMillisecond);

} // namespace
