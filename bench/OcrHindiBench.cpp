// The Hindi module of the second frame: a line of 40 Devanagari characters through the module as the
// dispatch reads it (the whole line pipeline with "dict_in.dat" mapped), against the classifier alone on the cells the
// pipeline ends with (the two must agree, up to a look-alike, on nine cells in ten); and the staged
// search of the classifier against a full pass over all 2,527 classes on those cells (they must
// agree on every cell). Each reports ours_ms, reference_ms and ratio (ours over the reference's;
// below 1 is faster).

#include "bench/SideBySide.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"
#include "ocr/alpha/frame2/hindi/HindiClassifier.h"
#include "ocr/alpha/frame2/hindi/HindiLinePipeline.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "ocr/core/OcrEngineState.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Both benchmarks draw one line, let the pipeline cut it into cells, and reuse those cells as
// input for the classifier. The fixture does this once and keeps copies of the cells, since the
// pipeline's work area is gone when its constructor ends. The first benchmark times the module's
// whole reading of the line against classifying the kept cells; the second turns the cells into
// feature vectors and times two ways of searching the classes. A classifier context must exist
// before the fixture, and it is used again for the measurements. Agreement is checked before
// anything is timed.
struct HindiCellImage {
    int16_t width;
    int16_t height;
    // One byte per pixel, width times height of them, with no padding between rows.
    std::vector<uint8_t> pixels;
    uint16_t cls; // the pipeline's reading
};

// The 40-character line drawn in Noto Sans Devanagari and the cells the pipeline cut from it.
struct HindiLineFixture {
    BitmapPTR line {};
    std::vector<HindiCellImage> cells;
    // The typical sizes come from the whole line and are kept because a cell's size group is
    // judged against them when it is classified alone.
    int32_t typicalWidth = 0;
    int32_t typicalHeight = 0;

    // A missing font, a failed drawing or a failed reading leaves the cell list empty instead of
    // reporting an error, so callers must check the number of cells before using the fixture.
    explicit HindiLineFixture(ClassifierContext& context)
    {
        const std::vector<std::string> fonts = devanagariHeldOutFontPaths();
        const std::u32string text = U"भारत एक विशाल देश है और यहाँ अनेक भाषाएँ";
        // The size counts code points, so vowel signs and nasal marks count one each: 32 in the
        // nine words and 8 spaces make 40. The number of cells is a different matter.
        if (fonts.empty() || text.size() != 40)
            return;
        const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
        RenderStyle style;
        if (!face || !face->renderLine(text, style, line))
            return;
        LineWorkArea area;
        if (RunHindiLinePipeline(hindiModule(), context, line, area, 7)) {
            const LineNode* textLine = FirstTextLine(area);
            EstimateGlyphSizes(textLine, typicalWidth, typicalHeight);
            for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
                // Spaces and nodes without a bitmap give the classifier nothing to read.
                if (n->spaceFlag != 0 || n->cellBitmap == nullptr)
                    continue;
                const auto size = static_cast<size_t>(n->box.width() * n->box.height());
                // The pixels are copied out of the node, and the first candidate is taken as the
                // pipeline's final reading of the cell.
                cells.push_back({static_cast<int16_t>(n->box.width()), static_cast<int16_t>(n->box.height()),
                    {n->cellBitmap, n->cellBitmap + size}, n->result.candidates[0]});
            }
        }
        // The release comes after the copying and also runs when the pipeline failed.
        ReleaseLineWorkArea(area);
    }
    ~HindiLineFixture()
    {
        // The header stays null when no line was drawn, and then there is nothing to release.
        if (line.header != nullptr)
            releaseBitmapBlock(line);
    }
    // The fixture owns the bitmap block, so a copy would release it a second time.
    HindiLineFixture(const HindiLineFixture&) = delete;
    HindiLineFixture& operator=(const HindiLineFixture&) = delete;
};

void BM_HindiLine(benchmark::State& state)
{
    HindiModule& module = hindiModule();
    // The data folder is set before init, and the test below then makes sure that the dictionary
    // is mapped, so that the timed reading includes its work.
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    module.init(2);
    if (!module.dictionary().mapped()) {
        state.SkipWithError("dict_in.dat is not built");
        return;
    }
    ClassifierContext context;
    if (!module.createWorkObject(context)) {
        state.SkipWithError("the Hindi classifier data is missing");
        return;
    }
    const HindiLineFixture fixture(context);
    if (fixture.cells.size() < 15) {
        state.SkipWithError("fonts-noto-core is not installed or the line cannot be read");
        return;
    }
    auto classifyAlone = [&](const HindiCellImage& c, CellCandidateBlock& record) {
        // The group is worked out from the cell's size against the line's typical size, as a lone
        // cell does not show whether it is large or small for its line.
        const HindiCell cell {c.width, c.height,
            HindiCellGroup(c.width, c.height, fixture.typicalWidth, fixture.typicalHeight), c.pixels.data()};
        return RecognizeHindiCell(context, cell, record, module.classMasks(), 7);
    };
    size_t agree = 0;
    for (const HindiCellImage& c : fixture.cells) {
        CellCandidateBlock record;
        // A cell agrees when the classifier returns a positive result and its first candidate is
        // the pipeline's class or a look-alike of it.
        agree += classifyAlone(c, record) > 0
                && (record.candidates[0] == c.cls
                    || IsHindiLookAlike(
                        module.confusableGroups(), module.confusableCounts(), record.candidates[0], c.cls))
            ? 1
            : 0;
    }
    // Whole numbers avoid rounding the nine-tenths limit. Of 20 cells 18 must agree: 17 gives 170
    // against 180 and the benchmark is skipped.
    if (10 * agree < 9 * fixture.cells.size()) {
        state.SkipWithError("the line pipeline and the classifier alone read the cells differently");
        return;
    }
    LineRecognizerModule& seam = module;
    runSideBySide(
        state,
        [&] {
            LineResultBlock block {};
            benchmark::DoNotOptimize(seam.recognizeLine(block, 7, 2, fixture.line));
        },
        [&] {
            for (const HindiCellImage& c : fixture.cells) {
                CellCandidateBlock record;
                benchmark::DoNotOptimize(classifyAlone(c, record));
            }
        });
    state.counters["cells"] = static_cast<double>(fixture.cells.size());
}
BENCHMARK(BM_HindiLine)->Unit(benchmark::kMillisecond);

void BM_HindiStagedSearch(benchmark::State& state)
{
    HindiModule& module = hindiModule();
    ClassifierContext context;
    if (!module.createWorkObject(context)) {
        state.SkipWithError("the Hindi classifier data is missing");
        return;
    }
    const HindiLineFixture fixture(context);
    if (fixture.cells.empty()) {
        state.SkipWithError("fonts-noto-core is not installed or the line cannot be read");
        return;
    }
    std::vector<CharFeatureVector> features;
    for (const HindiCellImage& c : fixture.cells) {
        NormalisedCharImage grid;
        // A cell that cannot be normalised is dropped, so there may be fewer feature vectors than
        // cells; the counter at the end reports the vectors.
        if (!NormaliseCharImage(c.width, c.height, c.pixels.data(), grid))
            continue;
        features.emplace_back();
        ComputeCharFeatures(grid, c.width, c.height, features.back());
    }
    std::vector<uint16_t> classes(kHindiClassCount);
    std::iota(classes.begin(), classes.end(), uint16_t {0});
    // The full pass: lists of at most 128 classes are measured whole.
    auto fullPass = [&](const CharFeatureVector& f) {
        ClassDistance best {0, UINT32_MAX};
        // The 2,527 classes make 19 lists of 128 and a last one of 95, hence 20 calls for each
        // cell.
        for (size_t from = 0; from < classes.size(); from += 128) {
            const auto n = static_cast<int32_t>(std::min<size_t>(128, classes.size() - from));
            if (MatchHindiCandidateClasses(context, f, classes.data() + from, n) > 0
                && context.candidates[0].distance < best.distance)
                best = context.candidates[0];
        }
        return best.cls;
    };
    for (const CharFeatureVector& f : features) {
        MatchHindiCandidateClasses(context, f, classes.data(), kHindiClassCount);
        if (context.candidates[0].cls != fullPass(f)) {
            state.SkipWithError("the staged search and the full pass disagree");
            return;
        }
    }
    // Both sides get ready feature vectors, so the times hold the search alone, without
    // normalising or computing features.
    runSideBySide(
        state,
        [&] {
            for (const CharFeatureVector& f : features)
                benchmark::DoNotOptimize(MatchHindiCandidateClasses(context, f, classes.data(), kHindiClassCount));
        },
        [&] {
            for (const CharFeatureVector& f : features)
                benchmark::DoNotOptimize(fullPass(f));
        });
    state.counters["cells"] = static_cast<double>(features.size());
}
BENCHMARK(BM_HindiStagedSearch)->Unit(benchmark::kMillisecond);

} // namespace
