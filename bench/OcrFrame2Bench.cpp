// The second alphabetic frame: a line of 60 English characters through the English module as the
// dispatch reads it (the whole line driver), against the classifier alone on the cells the driver
// ends with (what the stages cost; the two must read the same shape, up to a look-alike, in at
// least nine cells in ten). Reports ours_per_second, reference_per_second and ratio (our time over
// the reference's; below 1 is faster).

#include "bench/SideBySide.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct ReadCell {
    GlyphCell cell;
    uint16_t code;
};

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
    const ClassTables& tables = module.tables();
    std::vector<ReadCell> cells;
    LineWorkArea area;
    if (RunSecondFrameLinePipeline(module, context, line, area, 7, 1)) {
        for (const LineNode* n = FirstTextLine(area)->firstChild; n != nullptr; n = n->next) {
            if (n->spaceFlag != 0 || n->cellBitmap == nullptr)
                continue;
            GlyphCell cell {
                n->box.width(), n->box.height(), {n->cellBitmap, n->cellBitmap + n->box.width() * n->box.height()}};
            cells.push_back({std::move(cell), n->result.candidates[0]});
        }
    }
    ReleaseLineWorkArea(area);
    const uint16_t w = context.state.charWidth;
    const uint16_t h = context.state.charHeight;
    auto classifyAlone = [&](const ReadCell& c, CellCandidateBlock& block) {
        const LineBox box {0, static_cast<int16_t>(c.cell.height - 1), static_cast<int16_t>(c.cell.width - 1), 0};
        return ClassifyBox(context.state, c.cell.pixels.data(), box, block, w, h, module.groupMasks(), 7);
    };
    size_t agree = 0;
    for (const ReadCell& c : cells) {
        CellCandidateBlock block;
        agree += classifyAlone(c, block)
                && (tables.classCodes[block.candidates[0]] == c.code
                    || IsLookAlikePair(tables, block.candidates[0], tables.classOfCode(c.code)))
            ? 1
            : 0;
    }
    if (cells.size() < 40 || 10 * agree < 9 * cells.size()) {
        const std::string agreeing = std::to_string(agree) + " of " + std::to_string(cells.size());
        state.SkipWithError(("the driver and the classifier alone read the cells differently: " + agreeing).c_str());
    } else {
        double oursSeconds = 0;
        double referenceSeconds = 0;
        LineRecognizerModule& seam = module;
        for (auto _ : state) {
            auto start = Clock::now();
            LineResultBlock block {};
            benchmark::DoNotOptimize(seam.recognizeLine(block, 7, 1, line));
            oursSeconds += secondsSince(start);
            start = Clock::now();
            for (const ReadCell& c : cells) {
                CellCandidateBlock candidates;
                benchmark::DoNotOptimize(classifyAlone(c, candidates));
            }
            referenceSeconds += secondsSince(start);
        }
        reportRates(state, static_cast<double>(state.iterations()), oursSeconds, referenceSeconds);
        state.counters["cells"] = static_cast<double>(cells.size());
        state.counters["agreeing"] = static_cast<double>(agree);
    }
    releaseBitmapBlock(line);
}
BENCHMARK(BM_EnglishLine)->Unit(benchmark::kMillisecond);

} // namespace
