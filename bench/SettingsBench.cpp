// Cost of one preference change: the settings store writes its whole file before every setter
// returns, so a set is a file rewrite. Measured on a file of about the size the application keeps
// (some forty preferences), with the read of a value beside it for scale.

#include "foundation/storage/CXSettingsController.h"

#include <benchmark/benchmark.h>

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
        return created;
    }();
    return *store;
}

void BM_SetIntegerAndWrite(benchmark::State& state)
{
    CXSettingsController& store = preparedStore();
    qint64 value = 0;
    for (auto _ : state)
        store.setIntegerValue(++value, QStringLiteral("KeyNamePenLanguage"));
}
BENCHMARK(BM_SetIntegerAndWrite);

void BM_SetStringAndWrite(benchmark::State& state)
{
    CXSettingsController& store = preparedStore();
    qint64 value = 0;
    for (auto _ : state)
        store.setStringValue(QString::number(++value), QStringLiteral("KeyWorkAreaText"));
}
BENCHMARK(BM_SetStringAndWrite);

void BM_IntegerValue(benchmark::State& state)
{
    CXSettingsController& store = preparedStore();
    store.setIntegerValue(3, QStringLiteral("KeyNamePenLanguage"));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.integerValueWithKey(QStringLiteral("KeyNamePenLanguage")));
}
BENCHMARK(BM_IntegerValue);

} // namespace
