#include "foundation/storage/CXSQLiteController.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

constexpr int kRows = 10'000;
const char kCreate[] = "CREATE TABLE Items(Id INTEGER PRIMARY KEY, Name TEXT);";

QString insertCommand(int row)
{
    return QStringLiteral("INSERT INTO Items(Name) VALUES('%1');")
        .arg(CXSQLiteController::formattedString(QStringLiteral("item %1").arg(row)));
}

// 10,000 inserts in one transaction through the wrapper: each statement prepared, stepped and
// finalised by runCommand.
void BM_InsertThroughWrapper(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        auto store = CXSQLiteController::initWithFileName(QStringLiteral("bench"), folder.path(), nullptr);
        store->createWithCommands({QString::fromLatin1(kCreate)}, nullptr);
        state.ResumeTiming();
        store->beginTransactionWithError(nullptr);
        for (int row = 0; row < kRows; ++row)
            store->runCommand(insertCommand(row), nullptr);
        store->commitTransactionWithError(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertThroughWrapper)->Unit(benchmark::kMillisecond);

// The same statements through the bare library, as a caller without the wrapper would write them.
void BM_InsertThroughLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        sqlite3* db = nullptr;
        sqlite3_open(QDir(folder.path()).filePath(QStringLiteral("bench.db")).toUtf8().constData(), &db);
        sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        for (int row = 0; row < kRows; ++row) {
            const QByteArray text = insertCommand(row).toUtf8();
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr);
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        }
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertThroughLibrary)->Unit(benchmark::kMillisecond);

} // namespace
