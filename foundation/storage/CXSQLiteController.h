#pragma once

// One SQLite database file of a store, with its status list beside it: "<name>.db" and
// "<name>.plist" in one folder. The database opens on demand; statements run to completion;
// integer queries answer their first column; new databases get a Version table of schema versions.
//
// Errors: every operation takes an optional error slot (which may already hold an error). Each
// failure puts a new error into the slot with the slot's earlier error attached under
// "NSErrorCustom_Key_Object", so errors chain newest outermost; an operation succeeds when the slot
// holds on exit what it held on entry. SQLite's failures carry SQLite's result code and message;
// the wrapper's own carry 2 "Parameter Invalidity" or 1 "Operation Failed".
//
// Threads: no lock; one controller is used by one thread at a time. cancel() alone may be called
// from another thread while a statement runs.

#include "platform/core/Error.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class CXSQLiteController {
public:
    inline static const QString kVersionTableCommand = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Version(Row INTEGER PRIMARY KEY AUTOINCREMENT, Major INTEGER, Minor INTEGER);");
    inline static const QString kDeleteCountKey = QStringLiteral("DeleteCount");
    // Deletions after which compaction is due.
    static constexpr quint32 kCompactThreshold = 3000;

    // Null, with error 2 in the slot, for an empty name or folder.
    static std::unique_ptr<CXSQLiteController> initWithFileName(
        const QString& fileName, const QString& atPath, ErrorPtr* error);
    static bool isExistFileName(const QString& fileName, const QString& atPath);

    virtual ~CXSQLiteController();
    CXSQLiteController(const CXSQLiteController&) = delete;
    CXSQLiteController& operator=(const CXSQLiteController&) = delete;

    const QString& dbPath() const { return m_dbPath; }
    const QString& plistPath() const { return m_plistPath; }
    // The open connection; null while closed. Statements a subclass prepares on it are its own.
    sqlite3* dbHandle() const { return m_dbHandle; }

    bool isExist() const;
    bool openWithError(ErrorPtr* error);
    bool closeWithError(ErrorPtr* error);
    // Closes, then deletes the database and, when that worked, the status list.
    bool removeWithError(ErrorPtr* error);
    // Runs the commands in order, then the Version table command, on a new or existing database.
    // On failure a database file that this call created is deleted with its status list; an
    // existing database is never deleted.
    bool createWithCommands(const QStringList& commands, ErrorPtr* error);
    // One statement to completion; a statement that yields a row fails.
    bool runCommand(const QString& command, ErrorPtr* error);
    // The same with the values bound to the statement's parameters in order (bindValues).
    bool runCommand(const QString& command, const QVariantList& values, ErrorPtr* error);
    // The first column of the first row; -1 on any failure, a query without rows included.
    qint64 integerResultWithCommand(const QString& command, ErrorPtr* error);
    qint64 integerResultWithCommand(const QString& command, const QVariantList& values, ErrorPtr* error);
    qint64 recordCountWithCommand(const QString& command, ErrorPtr* error);
    // The rows of a table, its name quoted as an identifier; -1 and error 2 for an empty name.
    qint64 recordCountWithTableName(const QString& tableName, ErrorPtr* error);

    bool beginTransactionWithError(ErrorPtr* error);
    bool commitTransactionWithError(ErrorPtr* error);
    bool endTransactionWithError(ErrorPtr* error);
    bool rollbackTransactionWithError(ErrorPtr* error);

    bool setVersionMajor(int major, int minor, ErrorPtr* error);
    // Reads the newest version; the slots stay unchanged on failure.
    bool getVersionMajor(int* major, int* minor, ErrorPtr* error);

    // VACUUM; a success resets the deletion count.
    bool compactWithError(ErrorPtr* error);
    bool needsCompact() const;
    void incrementDeleteCount();

    // The status list's value for the key; empty when the list or the key is missing.
    QVariant statusObjectForKey(const QString& key) const;
    // Sets the value (an empty value removes the key) and writes the whole list atomically.
    void setStatusObject(const QVariant& value, const QString& key);

    // Interrupts the statement running on the open connection; nothing while closed.
    void cancel();

    // Binds the values to the statement's parameters 1..n: a text (a null text binds NULL), an
    // integer, a double, or NULL for an invalid value. Answers SQLite's code of the first failure.
    static int bindValues(sqlite3_stmt* statement, const QVariantList& values);
    // Prepares one statement on the open connection and binds the values; on failure an error in
    // the slot and no statement. The caller finalises what it gets.
    sqlite3_stmt* prepareCommand(const QString& command, const QVariantList& values, ErrorPtr* error);

    // The text escaped for a single-quoted SQL literal (every ' doubled); empty for none.
    static QString formattedString(const QString& text);
    static int integerFromStatement(sqlite3_stmt* statement, int column);
    static double doubleFromStatement(sqlite3_stmt* statement, int column);
    // Null for a NULL column.
    static QString stringFromStatement(sqlite3_stmt* statement, int column);
    // Null for a NULL or empty blob.
    static QByteArray dataFromStatement(sqlite3_stmt* statement, int column);

protected:
    // For subclasses, after checkFileName() accepted the name and folder.
    CXSQLiteController(const QString& fileName, const QString& atPath);
    // Reports error 2 under the domain when the name or folder is empty.
    static bool checkFileName(const QString& fileName, const QString& atPath, ErrorPtr* error, const QString& domain);

    // The domain of this controller's errors: its class name.
    virtual QString domain() const;
    // Called each time a connection opens, before any statement runs on it (for SQL functions a
    // subclass adds to every connection).
    virtual void databaseDidOpen(sqlite3* handle);

    // Puts a new error into the slot, the slot's earlier error attached.
    void addError(ErrorPtr* slot, qint64 code, quint64 lineNumber, const QString& reason) const;
    void addSQLiteError(ErrorPtr* slot, int code, quint64 lineNumber) const;

private:
    QString m_dbPath;
    QString m_plistPath;
    sqlite3* m_dbHandle = nullptr;
    mutable QMutex m_handleLock; // guards m_dbHandle against cancel() from another thread
};
