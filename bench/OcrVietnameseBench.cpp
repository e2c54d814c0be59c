// The Vietnamese module of the first frame: a line of 60 characters with its marks through the
// whole line pipeline with its word dictionary, against the classifier alone on the cells the
// pipeline ends with (the frame's line benchmark, LinePipelineBench.h); and the worst word of the
// lattice correction, 20 letters that all have other readings and make no word, against one look-up
// of its longest prefix whose length the dictionary holds words of, so that the look-up searches
// (both must find no word). Each reports ours_per_second, reference_per_second and
// ratio (our time over the reference's).

#include "bench/LinePipelineBench.h"
#include "bench/SideBySide.h"
#include "ocr/alpha/english_vietnamese/VietnameseEntryPoints.h"
#include "ocr/alpha/english_vietnamese/VietnameseLattice.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_VietnameseLinePipeline(benchmark::State& state)
{
    RunLinePipelineBench(state, vietnameseModule(), 2, U"Ngày 12/06/2026: người Việt đọc sách, học tiếng nước tôi 89!",
        "dict_vn.dat was not built (hunspell-vi)");
}
BENCHMARK(BM_VietnameseLinePipeline)->Unit(benchmark::kMillisecond);

void BM_CorrectVietnameseWordWorstCase(benchmark::State& state)
{
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    FirstFrameModule& module = vietnameseModule();
    module.init(2);
    // "v" may stand for o, u or y and "vv" for w: every position has readings, and the search runs
    // until its budget is spent.
    const std::u16string worst(20, u'v');
    WordCandidateList list;
    WordRepairSearch search = VietnameseDictionarySearch();
    if (!search.isWord) {
        state.SkipWithError("dict_vn.dat was not built (hunspell-vi)");
        module.release();
        return;
    }
    std::u16string prefix = worst;
    while (prefix.size() > 2 && LookupVietnameseWord(prefix.c_str()) == -2)
        prefix.pop_back();
    if (CorrectVietnameseWord(worst, search, list) != -1 || LookupVietnameseWord(prefix.c_str()) != -1) {
        state.SkipWithError("the worst-case word is a word or has a correction");
        module.release();
        return;
    }
    runAlternately(
        state,
        [&] {
            search = VietnameseDictionarySearch();
            benchmark::DoNotOptimize(CorrectVietnameseWord(worst, search, list));
        },
        [&] { benchmark::DoNotOptimize(LookupVietnameseWord(prefix.c_str())); });
    module.release();
}
BENCHMARK(BM_CorrectVietnameseWordWorstCase)->Unit(benchmark::kMillisecond);

} // namespace
