// Reading a 1 MB event-stream reply, as the answer window does with a long answer: first the test for
// an error event, then the pieces.

#include "aiservice/CXAIParseResultViewModel.h"
#include "tests/support/AIServicePeer.h"

#include <benchmark/benchmark.h>

namespace {

QString oneMegabyteStream()
{
    QList<QPair<int, QString>> events;
    qsizetype size = 0;
    for (int i = 0; size < 1024 * 1024; ++i) {
        events.append({200, QStringLiteral(" piece%1 of: the answer").arg(i)});
        size += AIServicePeer::eventStream({events.constLast()}).size();
    }
    return QString::fromUtf8(AIServicePeer::eventStream(events));
}

void BM_ErrorForEventStream(benchmark::State& state)
{
    const QString stream = oneMegabyteStream();
    for (auto _ : state)
        benchmark::DoNotOptimize(CXAIParseResultViewModel::errorForEventStream(stream));
    state.SetBytesProcessed(state.iterations() * stream.toUtf8().size());
}
BENCHMARK(BM_ErrorForEventStream)->Unit(benchmark::kMillisecond);

void BM_ParseEventStream(benchmark::State& state)
{
    const QString stream = oneMegabyteStream();
    for (auto _ : state)
        benchmark::DoNotOptimize(CXAIParseResultViewModel::parseEventStream(stream));
    state.SetBytesProcessed(state.iterations() * stream.toUtf8().size());
}
BENCHMARK(BM_ParseEventStream)->Unit(benchmark::kMillisecond);

} // namespace
