// The Russian and Greek modules of the first frame: a line of each language through the whole line
// pipeline with its word dictionary against the classifier alone on the cells the pipeline ends with
// (the frame's line benchmark, LinePipelineBench.h), and the worst word check, a 30-letter word
// with sixteen positions of single-letter alternatives, against one dictionary look-up of its
// longest prefix a check looks up (both must find no word). Each reports ours_per_second, reference_per_second and
// ratio (our time over the reference's).

#include "bench/LinePipelineBench.h"
#include "bench/SideBySide.h"
#include "ocr/alpha/russian-greek/RussianGreekWords.h"
#include "ocr/alpha/russian-greek/WordChecks.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RussianLinePipeline(benchmark::State& state)
{
    RunLinePipelineBench(state, russianModule(), 2, U"Съешь же ещё этих мягких французских булок, да выпей чаю 945",
        "dict_ru.dat was not built (hunspell-ru)");
}
BENCHMARK(BM_RussianLinePipeline)->Unit(benchmark::kMillisecond);

void BM_GreekLinePipeline(benchmark::State& state)
{
    RunLinePipelineBench(state, greekModule(), 2, U"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία, ταχίστη αλώπηξ 1821 Ώρα!!",
        "dict_gr.dat was not built (hunspell-el)");
}
BENCHMARK(BM_GreekLinePipeline)->Unit(benchmark::kMillisecond);

void BM_CheckRussianWordWorstCase(benchmark::State& state)
{
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    FirstFrameModule& module = russianModule();
    module.init(2);
    const WordDictionary words = module.wordDictionary();
    if (!words.available()) {
        state.SkipWithError("dict_ru.dat was not built (hunspell-ru)");
        module.release();
        return;
    }
    // Every letter has single-letter alternatives (o: a c e n u), so that sixteen positions, three
    // substitutions at once and every multi-letter rule beside them are tried.
    const std::u16string worst = u"oooooooooooooooooooooooooooooo";
    WordCandidateList list;
    // The reference looks up the longest prefix a check looks up, so that it searches the file.
    const std::u16string_view prefix = std::u16string_view(worst).substr(0, 21);
    if (CheckRussianWord(words, worst, list) != -1 || LookupRussianWord(words, prefix) != kWordNotFound) {
        state.SkipWithError("the worst-case word is a word or has a repair");
        module.release();
        return;
    }
    runAlternately(
        state, [&] { benchmark::DoNotOptimize(CheckRussianWord(words, worst, list)); },
        [&] { benchmark::DoNotOptimize(LookupRussianWord(words, prefix)); });
    module.release();
}
BENCHMARK(BM_CheckRussianWordWorstCase)->Unit(benchmark::kMillisecond);

} // namespace
