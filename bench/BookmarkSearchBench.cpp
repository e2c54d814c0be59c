// A search over 100,000 bookmarks through the store (sentences holding a text, any case, read into
// records) against the same query on the same file in bare SQLite: one prepared statement with
// SQLite's own lower() and LIKE, rows read into plain strings. The words are ASCII, where both
// folds agree, and both sides must find the same rows in the same order. The rows are written by bare
// inserts, without the store's folds, which the store makes when it opens.

#include "bench/SideBySide.h"
#include "translation/bookmarks/XKBookmarkDataController.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

constexpr int kBookmarks = 100'000;
const char kSearch[] = "42";

struct Row {
    std::string id, word, translation, source, target;
    double time;
    int translateSource, searchCount, type, rating;
    std::string option, dictionary;
};

std::string text(sqlite3_stmt* statement, int column)
{
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return value ? std::string(value, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

std::vector<Row> referenceSearch(sqlite3* db)
{
    static const char kQuery[]
        = "SELECT BookmarkID, word, WordDescription, sourceLanguage, targetLanguage, ModifyTimes, translateSourceType, "
          "searchCount, bookmarkType, rating, webContent, specialDictName FROM tbBookmark WHERE bookmarkType = 2 AND "
          "lower(word) LIKE ?";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &statement, nullptr);
    const std::string pattern = std::string("%") + kSearch + "%";
    sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<Row> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        rows.push_back({text(statement, 0), text(statement, 1), text(statement, 2), text(statement, 3),
            text(statement, 4), sqlite3_column_double(statement, 5), sqlite3_column_int(statement, 6),
            sqlite3_column_int(statement, 7), sqlite3_column_int(statement, 8), sqlite3_column_int(statement, 9),
            text(statement, 10), text(statement, 11)});
    }
    sqlite3_finalize(statement);
    return rows;
}

// Fills the store's file with bare inserts in one transaction: the store's own adds would measure
// the index letters of every word, which is not what this benchmark is about.
void fill(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
        "INSERT INTO tbBookmark (word, WordDescription, sourceLanguage, targetLanguage, ModifyTimes, "
        "translateSourceType, searchCount, bookmarkType, rating, webContent, specialDictName, BookmarkID) VALUES "
        "(?, 'translation', 'en', 'de', ?, 0, 1, 2, 0, '', '', ?)",
        -1, &insert, nullptr);
    for (int i = 0; i < kBookmarks; ++i) {
        const std::string word = "Sentence Number " + std::to_string(i * 7919 % kBookmarks) + " of the Bench";
        const std::string id = "id-" + std::to_string(i);
        sqlite3_bind_text(insert, 1, word.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, 7.0e8 + i);
        sqlite3_bind_text(insert, 3, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_SearchBookmarks(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString storeFolder = QDir(folder.path()).filePath(QStringLiteral("Xeldora"));
    XKBookmarkDataController::openInFolder(storeFolder, nullptr).reset();
    const QString path = QDir(storeFolder).filePath(QStringLiteral("BookMarkerDB.db"));
    fill(path);
    auto store = XKBookmarkDataController::openInFolder(storeFolder, nullptr);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);

    std::vector<std::string> ours;
    for (const XKBookmarkDataModel& bookmark :
        store->readBookmarkModelsWithStartDate({}, {}, QString::fromLatin1(kSearch), 2, {}))
        ours.push_back(bookmark.BookmarkID.toStdString());
    std::vector<std::string> reference;
    for (const Row& row : referenceSearch(db))
        reference.push_back(row.id);
    if (ours != reference || reference.empty())
        state.SkipWithError("the store and bare SQLite found different rows");
    runSideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(
                store->readBookmarkModelsWithStartDate({}, {}, QString::fromLatin1(kSearch), 2, {}));
        },
        [&] { benchmark::DoNotOptimize(referenceSearch(db)); });
    state.counters["rows_found"] = static_cast<double>(reference.size());
    sqlite3_close(db);
}
BENCHMARK(BM_SearchBookmarks)->Unit(benchmark::kMillisecond);

} // namespace
