// The Western European module: a French and a German line of 60 characters through the whole line
// pipeline with the language's word dictionary, against the classifier alone on the cells the
// pipeline ends with. Each reports ours_per_second, reference_per_second and ratio (our time over
// the reference's; below 1 is faster).

#include "bench/LinePipelineBench.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"

namespace {

void BM_FrenchLine(benchmark::State& state)
{
    RunLinePipelineBench(state, westernEuropeanModule(), 2,
        U"Noël à Montpellier: ça coûtait extrêmement cher, 1789 francs", "dict_fr.dat was not built (wfrench)");
}
BENCHMARK(BM_FrenchLine)->Unit(benchmark::kMillisecond);

void BM_GermanLine(benchmark::State& state)
{
    RunLinePipelineBench(state, westernEuropeanModule(), 3,
        U"Größe, Übermaß und schöne Äpfel für Jürgen in München, 1914.", "dict_ger.dat was not built (wngerman)");
}
BENCHMARK(BM_GermanLine)->Unit(benchmark::kMillisecond);

} // namespace
