/*
 * Opens its own short-lived SQLite connection for each call, runs the SQL it was given and closes
 * again, so it can work on the file alongside a store that has it open. The two readers step their
 * query once and ignore further rows.
 */
#include "tests/translation/bookmarks/BookmarkDatabaseFiles.h"

#include <sqlite3.h>

namespace {

struct Database {
    explicit Database(const QString& path) { sqlite3_open(path.toUtf8().constData(), &handle); }
    ~Database() { sqlite3_close(handle); }
    sqlite3* handle = nullptr;
};

} // namespace

bool execOnFile(const QString& path, const QString& statements)
{
    Database db(path);
    return sqlite3_exec(db.handle, statements.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t integerOnFile(const QString& path, const QString& query)
{
    Database db(path);
    sqlite3_stmt* statement = nullptr;
    std::int64_t result = -1;
    if (sqlite3_prepare_v2(db.handle, query.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        result = sqlite3_column_int64(statement, 0);
    // Runs after a failure as well, and before db closes: sqlite3_close refuses while a statement
    // is still unfinalized.
    sqlite3_finalize(statement);
    return result;
}

QString textOnFile(const QString& path, const QString& query)
{
    Database db(path);
    sqlite3_stmt* statement = nullptr;
    // Stays a null string when the query fails or has no row.
    QString result;
    if (sqlite3_prepare_v2(db.handle, query.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return result;
}
