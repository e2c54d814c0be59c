#include "foundation/storage/CXLogController.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Lines written to a log file (console off); items per second is lines per second.
void BM_LogLinesToFile(benchmark::State& state)
{
    QTemporaryDir folder;
    CXLogController logger;
    logger.setToConsole(false);
    logger.setFileName(QStringLiteral("bench"), folder.path());
    qint64 lines = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            logger.logWithMask(1, QStringLiteral("line %ld of the benchmark: %@"), lines, QStringLiteral("payload")));
        ++lines;
    }
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_LogLinesToFile);

} // namespace
