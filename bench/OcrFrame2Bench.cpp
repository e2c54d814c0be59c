// The second alphabetic frame: a line of 60 English characters through the English module as the
// dispatch reads it (the whole line driver with the English word file), against the classifier
// alone on the cells the driver ends with (what the stages cost; the two must read the same shape,
// up to a look-alike, in at least nine cells in ten); and the worst word for the suggestions, 24
// letters that each have substitutions, against one look-up of it (both must find no word, and the
// suggestions' tries are bounded); and the worst run of cells for the combination search, 24
// positions of the 15 commonest letters each, whose combinations make no word, against one look-up of the first
// combination (both find no word; the search's look-ups are bounded). Each reports ours_per_second,
// reference_per_second and ratio (our time over the reference's; below 1 is faster).

#include "bench/CellReadingBench.h"
#include "bench/SideBySide.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/frame2/english/EnglishSuggestions.h"
#include "ocr/alpha/frame2/english/EnglishWordRoutines.h"
#include "ocr/alpha/frame2/english/EnglishWords.h"
#include "ocr/alpha/frame2/english/WordCombinations.h"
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
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    SecondFrameModule& module = englishModule();
    module.init(1);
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
    module.release();
}
BENCHMARK(BM_EnglishLine)->Unit(benchmark::kMillisecond);

void BM_SuggestEnglishWordWorstCase(benchmark::State& state)
{
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    SecondFrameModule& module = englishModule();
    module.init(1);
    const WordDictionary words = module.wordDictionary();
    // Every "l" may be f, i or I and every "n" an o, and "ln" may be one "m": two substitutions at a
    // time over sixteen positions, with one of several letters on top of each.
    std::string worst;
    while (worst.size() < 24)
        worst += "ln";
    SuggestionList list;
    if (words.base == nullptr || SuggestEnglishWord(words, worst, list) != -1
        || LookupEnglishWord(words, worst, 0xFFFF) == kEnglishWordFound) {
        state.SkipWithError("dict_eng.dat was not built, or the worst word has a correction");
        module.release();
        return;
    }
    runAlternately(
        state, [&] { benchmark::DoNotOptimize(SuggestEnglishWord(words, worst, list)); },
        [&] { benchmark::DoNotOptimize(LookupEnglishWord(words, worst, 0xFFFF)); });
    module.release();
}
BENCHMARK(BM_SuggestEnglishWordWorstCase)->Unit(benchmark::kMillisecond);

void BM_SearchWordCombinationsWorstCase(benchmark::State& state)
{
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    SecondFrameModule& module = englishModule();
    module.init(1);
    const WordDictionary words = module.wordDictionary();
    // Every position may be any of the 15 commonest letters at the same distance: the cost bounds
    // pass nothing over, many beginnings are words' beginnings, and 24 positions hold no word.
    CandidateRecord letters;
    letters.count = kMostListedCandidates;
    for (size_t k = 0; k < kMostListedCandidates; ++k) {
        letters.codes[k] = static_cast<uint16_t>("esatrinolcdumph"[k]);
        letters.distances[k] = 100;
    }
    const std::vector<CandidateRecord> worst(24, letters);
    const std::string first(24, 'e');
    std::vector<CombinationResult> results;
    if (words.base == nullptr || SearchWordCombinations(words, worst, ListMode::Every, 25, 100000, results) != 0
        || LookupWordWithSuffixBits(words, first, kAnySuffixBits) == 0) {
        state.SkipWithError("dict_eng.dat was not built, or the worst run reads as a word");
        module.release();
        return;
    }
    runAlternately(
        state,
        [&] { benchmark::DoNotOptimize(SearchWordCombinations(words, worst, ListMode::Every, 25, 100000, results)); },
        [&] { benchmark::DoNotOptimize(LookupWordWithSuffixBits(words, first, kAnySuffixBits)); });
    module.release();
}
BENCHMARK(BM_SearchWordCombinationsWorstCase)->Unit(benchmark::kMillisecond);

} // namespace
