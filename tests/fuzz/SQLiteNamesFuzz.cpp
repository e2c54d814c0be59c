// Feeds arbitrary text to the database wrapper where names and values from outside meet SQL: a
// table name counted by name and a value quoted into a statement. Neither may change what the
// statement does: the database keeps its tables and rows, and a quoted value reads back unchanged.

#include "foundation/storage/CXSQLiteController.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

CXSQLiteController& database()
{
    static const std::unique_ptr<CXSQLiteController> controller = [] {
        const QString folder = QDir::tempPath() + QStringLiteral("/lorimel-sqlite-fuzz-%1").arg(::getpid());
        QDir().mkpath(folder);
        std::unique_ptr<CXSQLiteController> made
            = CXSQLiteController::initWithFileName(QStringLiteral("names"), folder, nullptr);
        if (!made
            || !made->createWithCommands({QStringLiteral("CREATE TABLE Notes(Text TEXT);"),
                                             QStringLiteral("INSERT INTO Notes(Text) VALUES('kept');")},
                nullptr))
            std::abort();
        return made;
    }();
    return *controller;
}

void checkUnchanged(CXSQLiteController& db)
{
    if (db.integerResultWithCommand(QStringLiteral("SELECT COUNT(*) FROM Notes;"), nullptr) != 1
        || db.integerResultWithCommand(QStringLiteral("SELECT COUNT(*) FROM sqlite_master;"), nullptr) != 3)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CXSQLiteController& db = database();
    // A C string ends at its first zero byte, and so does every text SQLite is given.
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bytes.truncate(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    const QString text = QString::fromUtf8(bytes);

    ErrorPtr error;
    const qint64 count = db.recordCountWithTableName(text, &error);
    if ((count < 0) != static_cast<bool>(error))
        __builtin_trap();
    checkUnchanged(db);

    const QString quoted = CXSQLiteController::formattedString(text);
    const QString command
        = QStringLiteral("SELECT CAST(X'%1' AS TEXT) = '%2';").arg(QString::fromLatin1(text.toUtf8().toHex()), quoted);
    if (db.integerResultWithCommand(command, nullptr) != 1)
        __builtin_trap();
    checkUnchanged(db);
    return 0;
}
