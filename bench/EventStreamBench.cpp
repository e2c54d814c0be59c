// Reading a 1 MB event-stream reply, as the answer window does with a long answer: the pieces and the
// error in one pass, beside a lean parse written here with the same JSON parser (Qt's), which cuts
// events at "\n\n" and lines at "\n", takes each "name: value" value as JSON and keeps its "message"
// and "status". The reader's extra work is what its grammar asks beyond that: trimming as Qt trims
// text, a later field of an event replacing an earlier one, fields in the order of their names.
// Both read the same reply; their readings are compared once before timing. `ratio` is the reader's
// time over the lean parse's.

#include "aiservice/CXAIParseResultViewModel.h"
#include "bench/SideBySide.h"
#include "tests/support/AIServicePeer.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace {

QString oneMegabyteStream()
{
    QList<QPair<int, QString>> events;
    qsizetype size = 0;
    for (int i = 0; size < 1024 * 1024; ++i) {
        // One error event in the middle, so that both readings have an error to agree on.
        events.append({i == 12000 ? 500 : 200, QStringLiteral(" piece%1 of: the answer").arg(i)});
        size += AIServicePeer::eventStream({events.constLast()}).size();
    }
    return QString::fromUtf8(AIServicePeer::eventStream(events));
}

struct LeanReading {
    QStringList pieces;
    QString firstError;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The reference: the plainest loop that reads such a stream with QJsonDocument.
LeanReading leanParse(const QString& stream)
{
    const QByteArray bytes = stream.toUtf8();
    LeanReading reading;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf("\n\n", start);
        end = end < 0 ? bytes.size() : end;
        bool errorsClosed = false;
        for (qsizetype line = start; line < end;) {
            qsizetype lineEnd = bytes.indexOf('\n', line);
            lineEnd = lineEnd < 0 || lineEnd > end ? end : lineEnd;
            const qsizetype colon = bytes.indexOf(':', line);
            if (colon >= 0 && colon < lineEnd) {
                qsizetype from = colon + 1;
                qsizetype to = lineEnd;
                while (from < to && isBlank(bytes[from]))
                    ++from;
                while (to > from && isBlank(bytes[to - 1]))
                    --to;
                const QJsonObject object
                    = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + from, to - from)).object();
                const QString message = object.value(QLatin1StringView("message")).toString();
                if (!message.isEmpty())
                    reading.pieces.append(message);
                if (!errorsClosed && object.value(QLatin1StringView("status")).toDouble() == 200.0)
                    errorsClosed = true;
                else if (!errorsClosed && !message.isEmpty() && reading.firstError.isEmpty())
                    reading.firstError = message;
            }
            line = lineEnd + 1;
        }
        start = end + 2;
    }
    return reading;
}

void BM_ReadEventStream(benchmark::State& state)
{
    const QString stream = oneMegabyteStream();
    const CXAIParseResultViewModel::EventStreamReading ours = CXAIParseResultViewModel::readEventStream(stream);
    const LeanReading lean = leanParse(stream);
    if (ours.pieces != lean.pieces || !ours.error || ours.error->localizedFailureReason() != lean.firstError) {
        state.SkipWithError("the reader and the lean parse disagree");
        return;
    }
    double oursSeconds = 0;
    double leanSeconds = 0;
    for (auto _ : state) {
        oursSeconds += secondsOf([&] { benchmark::DoNotOptimize(CXAIParseResultViewModel::readEventStream(stream)); });
        leanSeconds += secondsOf([&] { benchmark::DoNotOptimize(leanParse(stream)); });
    }
    state.SetBytesProcessed(state.iterations() * stream.toUtf8().size());
    state.counters["pieces"] = static_cast<double>(ours.pieces.size());
    state.counters["ms_ours"] = oursSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ms_lean"] = leanSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = oursSeconds / leanSeconds;
}
BENCHMARK(BM_ReadEventStream)->Unit(benchmark::kMillisecond);

} // namespace
