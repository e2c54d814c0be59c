// The letters-and-digits module of the first frame (code 26): a line through the whole line pipeline
// with both English dictionaries against the classifier alone on the cells the pipeline ends with
// (the frame's line benchmark, LinePipelineBench.h), and the worst morphology check, a 29-letter
// word of letters that all have alternatives and an ending that gives three stems, against one
// base-word look-up of its longest prefix a look-up searches (both must find no word). Each reports
// ours_per_second, reference_per_second and ratio (our time over the reference's).

#include "bench/LinePipelineBench.h"
#include "bench/SideBySide.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumWords.h"
#include "ocr/alpha/english_vietnamese/EnglishBaseWords.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EnglishAlnumLinePipeline(benchmark::State& state)
{
    RunLinePipelineBench(state, englishAlnumModule(), 0,
        U"Warehouse AB1042 shipped 2500 crates to Boston in March 2026", "dict_eng.dat was not built (wamerican)");
}
BENCHMARK(BM_EnglishAlnumLinePipeline)->Unit(benchmark::kMillisecond);

void BM_CheckEnglishWordMorphologyWorstCase(benchmark::State& state)
{
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    FirstFrameModule& module = englishAlnumModule();
    module.init(0);
    const EnglishBaseWords* words = LoadedEnglishBaseWords();
    if (words == nullptr) {
        state.SkipWithError("dicteng.dat was not built (wamerican)");
        module.release();
        return;
    }
    // "v" may stand for o, u or y and "vv" for w, so that every position has options; "ies" gives
    // the stems of rules 1, 2 and 3.
    const std::string worst = std::string(26, 'v') + "ies";
    const std::string prefix = worst.substr(0, 25);
    WordCandidateList list;
    if (worst.size() != 29 || CheckEnglishWordMorphology(words, worst, list) != -1
        || LookupEnglishBaseWord(*words, prefix, kAnyEnding) == 1) {
        state.SkipWithError("the worst-case word is a word or has a correction");
        module.release();
        return;
    }
    runAlternately(
        state, [&] { benchmark::DoNotOptimize(CheckEnglishWordMorphology(words, worst, list)); },
        [&] { benchmark::DoNotOptimize(LookupEnglishBaseWord(*words, prefix, kAnyEnding)); });
    module.release();
}
BENCHMARK(BM_CheckEnglishWordMorphologyWorstCase)->Unit(benchmark::kMillisecond);

} // namespace
