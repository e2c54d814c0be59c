// Cost of one preference change on the caller's thread, on a file of about the size the application
// keeps (some forty preferences). The store changes memory and leaves the file to its writer thread;
// the reference is what a store that writes before returning pays: the same file's bytes written to
// a temporary file, flushed to the disk (fdatasync) and renamed over the file, as plain C calls.

#include "bench/SideBySide.h"
#include "foundation/storage/CXSettingsController.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kPreferenceCount = 40;

CXSettingsController& preparedStore()
{
    static CXSettingsController* const store = [] {
        auto* created = new CXSettingsController(QStringLiteral("bench-settings"));
        for (int i = 0; i < kPreferenceCount; ++i) {
            if (i % 2 == 0)
                created->setIntegerValue(i, QStringLiteral("KeyNameInteger%1").arg(i));
            else
                created->setStringValue(QStringLiteral("value %1").arg(i), QStringLiteral("KeyNameText%1").arg(i));
        }
        created->synchronize();
        return created;
    }();
    return *store;
}

// The reference: the file written durably by plain C calls.
bool durableWrite(const QByteArray& path, const QByteArray& bytes)
{
    const QByteArray temporary = path + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    const bool synced = ::fdatasync(fd) == 0;
    ::close(fd);
    return written && synced && std::rename(temporary.constData(), path.constData()) == 0;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The store's file, written by the reference beside it under a suite name of its own and read back
// through a store: it must answer what ours does.
QByteArray checkedReferencePath(benchmark::State& state, CXSettingsController& store)
{
    store.synchronize();
    const QString path = QFileInfo(store.fileName()).dir().filePath(QStringLiteral("bench-reference.conf"));
    if (!durableWrite(QFile::encodeName(path), fileBytes(store.fileName()))
        || CXSettingsController(QStringLiteral("bench-reference")).allSettingsDict() != store.allSettingsDict())
        state.SkipWithError("the reference's file reads differently from the store's");
    return QFile::encodeName(path);
}

// A set on the caller's thread while the writer works behind it; `us_per_set` is ours,
// `reference_us` one durable write of the file, `ratio` ours over it.
void BM_SetIntegerOnCallersThread(benchmark::State& state)
{
    CXSettingsController& store = preparedStore();
    const QByteArray referencePath = checkedReferencePath(state, store);
    const QByteArray bytes = fileBytes(store.fileName());
    qint64 value = 0;
    double oursSeconds = 0;
    for (auto _ : state) {
        oursSeconds += secondsOf([&] { store.setIntegerValue(++value, QStringLiteral("KeyNamePenLanguage")); });
    }
    store.synchronize();
    double referenceSeconds = 0;
    constexpr int kReferenceWrites = 20;
    for (int i = 0; i < kReferenceWrites; ++i)
        referenceSeconds += secondsOf([&] { durableWrite(referencePath, bytes); });
    const double perSet = oursSeconds / static_cast<double>(state.iterations());
    state.counters["us_per_set"] = perSet * 1e6;
    state.counters["reference_us"] = referenceSeconds * 1e6 / kReferenceWrites;
    state.counters["ratio"] = perSet / (referenceSeconds / kReferenceWrites);
}
BENCHMARK(BM_SetIntegerOnCallersThread);

// A set followed by synchronize(): the full round trip through the writer to the disk, against the
// same durable write as plain C calls, alternately, by the wall clock (both wait for the disk).
void BM_SetAndSynchronize(benchmark::State& state)
{
    CXSettingsController& store = preparedStore();
    const QByteArray referencePath = checkedReferencePath(state, store);
    const QByteArray bytes = fileBytes(store.fileName());
    qint64 value = 0;
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        oursSeconds += secondsOf([&] {
            store.setIntegerValue(++value, QStringLiteral("KeyNamePenLanguage"));
            store.synchronize();
        });
        state.PauseTiming();
        referenceSeconds += secondsOf([&] { durableWrite(referencePath, bytes); });
        state.ResumeTiming();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1e3 / runs;
    state.counters["reference_ms"] = referenceSeconds * 1e3 / runs;
    state.counters["ratio"] = oursSeconds / referenceSeconds;
}
BENCHMARK(BM_SetAndSynchronize)->Unit(benchmark::kMicrosecond);

void BM_IntegerValue(benchmark::State& state)
{
    CXSettingsController& store = preparedStore();
    store.setIntegerValue(3, QStringLiteral("KeyNamePenLanguage"));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.integerValueWithKey(QStringLiteral("KeyNamePenLanguage")));
}
BENCHMARK(BM_IntegerValue);

} // namespace
