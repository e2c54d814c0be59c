// The Vietnamese module of the first frame: a line of 60 characters with its marks through the
// whole line pipeline with its word dictionary, against the classifier alone on the cells the
// pipeline ends with (the frame's line benchmark, LinePipelineBench.h). It reports ours_per_second,
// reference_per_second and ratio (our time over the reference's).

#include "bench/LinePipelineBench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_VietnameseLinePipeline(benchmark::State& state)
{
    RunLinePipelineBench(state, vietnameseModule(), 2, U"Ngày 12/06/2026: người Việt đọc sách, học tiếng nước tôi 89!",
        "dict_vn.dat was not built (hunspell-vi)");
}
BENCHMARK(BM_VietnameseLinePipeline)->Unit(benchmark::kMillisecond);

} // namespace
