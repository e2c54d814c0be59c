// The second alphabetic frame: a line of 60 English characters through the English module as the
// dispatch reads it (the whole line driver), against the classifier alone on the cells the driver
// ends with (what the stages cost; the two must read the same shape, up to a look-alike, in at
// least nine cells in ten). Reports ours_per_second, reference_per_second and ratio (our time over
// the reference's; below 1 is faster).

#include "bench/CellReadingBench.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_EnglishLine(benchmark::State& state)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    if (fonts.empty()) {
        state.SkipWithError("fonts-liberation2 is not installed");
        return;
    }
    SecondFrameModule& module = englishModule();
    const std::u32string text = U"The quick brown fox jumps over the lazy dog, then sleeps 42.";
    const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    BitmapPTR line;
    RenderStyle style;
    RecognizerContext context;
    if (text.size() != 60 || !face->renderLine(text, style, line) || !module.createClassifier(context)) {
        state.SkipWithError("the line cannot be drawn or read");
        return;
    }
    std::vector<ReadCell> cells;
    LineWorkArea area;
    if (RunSecondFrameLinePipeline(module, context, line, area, 7, 1))
        cells = ReadCellsOf(FirstTextLine(area));
    ReleaseLineWorkArea(area);
    const uint16_t w = context.state.charWidth;
    const uint16_t h = context.state.charHeight;
    auto classifyAlone = [&](const ReadCell& c, CellCandidateBlock& block) {
        const LineBox box {0, static_cast<int16_t>(c.cell.height - 1), static_cast<int16_t>(c.cell.width - 1), 0};
        return ClassifyBox(context.state, c.cell.pixels.data(), box, block, w, h, module.groupMasks(), 7);
    };
    LineRecognizerModule& seam = module;
    RunCellReadingBench(
        state, module.tables(), cells, 40,
        [&] {
            LineResultBlock block {};
            return seam.recognizeLine(block, 7, 1, line);
        },
        classifyAlone);
    releaseBitmapBlock(line);
}
BENCHMARK(BM_EnglishLine)->Unit(benchmark::kMillisecond);

} // namespace
