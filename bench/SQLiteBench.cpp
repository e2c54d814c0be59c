// 10,000 inserts in one transaction through the wrapper against the bare SQLite library, the way a
// caller without the wrapper would write them (each statement prepared, stepped and finalised) and
// the fastest way (one prepared statement, bound and reset per row). Every side gets the same
// statements, made before timing, a fresh database opened before timing, and closes it inside the
// timing, as the wrapper's end does.

#include "bench/SideBySide.h"
#include "foundation/storage/CXSQLiteController.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>
#include <vector>

namespace {

constexpr int kRows = 10'000;
const char kCreate[] = "CREATE TABLE Items(Id INTEGER PRIMARY KEY, Name TEXT);";

QString nameOf(int row)
{
    return QStringLiteral("item %1").arg(row);
}

struct Statements {
    QStringList texts; // for the wrapper
    std::vector<QByteArray> utf8; // the same for the library
    std::vector<QByteArray> names; // the values alone, for the prepared statement
};

const Statements& statements()
{
    static const Statements made = [] {
        Statements s;
        for (int row = 0; row < kRows; ++row) {
            s.texts.append(QStringLiteral("INSERT INTO Items(Name) VALUES('%1');")
                               .arg(CXSQLiteController::formattedString(nameOf(row))));
            s.utf8.push_back(s.texts.back().toUtf8());
            s.names.push_back(nameOf(row).toUtf8());
        }
        return s;
    }();
    return made;
}

// Each side opens its database untimed and answers the time of its inserts and its close.
double throughWrapper(const QString& folder, const QString& name)
{
    auto store = CXSQLiteController::initWithFileName(name, folder, nullptr);
    store->createWithCommands({QString::fromLatin1(kCreate)}, nullptr);
    return secondsOf([&] {
        store->beginTransactionWithError(nullptr);
        for (const QString& text : statements().texts)
            store->runCommand(text, nullptr);
        store->commitTransactionWithError(nullptr);
        store.reset();
    });
}

sqlite3* openedLibrary(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    return db;
}

double throughLibrary(const QString& path)
{
    sqlite3* db = openedLibrary(path);
    return secondsOf([&] {
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        for (const QByteArray& text : statements().utf8) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr);
            sqlite3_step(statement);
            sqlite3_finalize(statement);
        }
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

double throughPreparedStatement(const QString& path)
{
    sqlite3* db = openedLibrary(path);
    return secondsOf([&] {
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Items(Name) VALUES(?);", -1, &statement, nullptr);
        for (const QByteArray& name : statements().names) {
            sqlite3_bind_text(statement, 1, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
}

QStringList namesIn(const QString& path)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT Name FROM Items ORDER BY Id;", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

// The benchmark's time is the wrapper's; `ratio_to_library` and `ratio_to_prepared` are the
// wrapper's time over each bare way's.
void BM_InsertThroughWrapper(benchmark::State& state)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    int run = 0;
    const auto paths = [&] {
        ++run;
        const QString wrapper = QStringLiteral("wrapper-%1").arg(run);
        return std::array<QString, 3> {wrapper, dir.filePath(QStringLiteral("library-%1.db").arg(run)),
            dir.filePath(QStringLiteral("prepared-%1.db").arg(run))};
    };

    const std::array<QString, 3> checked = paths();
    throughWrapper(folder.path(), checked[0]);
    throughLibrary(checked[1]);
    throughPreparedStatement(checked[2]);
    const QString wrapperPath = CXSQLiteController::initWithFileName(checked[0], folder.path(), nullptr)->dbPath();
    const QStringList expected = namesIn(checked[1]);
    if (expected.size() != kRows || namesIn(wrapperPath) != expected || namesIn(checked[2]) != expected)
        state.SkipWithError("the three ways wrote different rows");

    double wrapperSeconds = 0;
    double librarySeconds = 0;
    double preparedSeconds = 0;
    // The order turns each run, so that no side always follows another's disk flushes.
    for (auto _ : state) {
        const std::array<QString, 3> next = paths();
        double wrapper = 0;
        for (int side = 0; side < 3; ++side) {
            switch ((side + run) % 3) {
            case 0:
                wrapper = throughWrapper(folder.path(), next[0]);
                break;
            case 1:
                librarySeconds += throughLibrary(next[1]);
                break;
            default:
                preparedSeconds += throughPreparedStatement(next[2]);
                break;
            }
        }
        state.SetIterationTime(wrapper);
        wrapperSeconds += wrapper;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["library_ms"] = librarySeconds * 1e3 / runs;
    state.counters["prepared_ms"] = preparedSeconds * 1e3 / runs;
    state.counters["ratio_to_library"] = wrapperSeconds / librarySeconds;
    state.counters["ratio_to_prepared"] = wrapperSeconds / preparedSeconds;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertThroughWrapper)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
