/*
 * Exercises a controller for one SQLite database file and the status list file beside it, in a new
 * temporary folder for each fixture test. The fixture only makes the controller; the database
 * opens with the first command that needs it, and again after a close. Calls take an optional
 * error slot: success leaves its content alone, while failure puts in a new error that carries the
 * earlier one. Some tests also step raw sqlite3 statements, to check the column readers and the
 * binding of values.
 */
#include "foundation/storage/CXSQLiteController.h"
#include "foundation/errors/ErrorCustom.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// Put into the slot beforehand, so that a test can tell an error left alone from one that was
// replaced.
ErrorPtr unrelatedError()
{
    return ErrorCustom::errorWithDomain(QStringLiteral("Elsewhere"), 42, 7, QStringLiteral("unrelated"));
}

// Fetches the earlier error that a failing call stored in the user info of its own.
ErrorPtr attached(const ErrorPtr& error)
{
    return errorFromVariant(error->userInfo().value(ErrorCustom::kKeyObject));
}

class SQLiteStore : public ::testing::Test {
protected:
    // After a fatal failure here gtest skips the test body, so the tests may use store without
    // checking it.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ErrorPtr error;
        store = CXSQLiteController::initWithFileName(QStringLiteral("Store"), folder.path(), &error);
        ASSERT_TRUE(store);
        ASSERT_EQ(error, nullptr);
    }
    // A failed ASSERT leaves only this function; the calling test goes on.
    void createTable()
    {
        ErrorPtr error;
        ASSERT_TRUE(store->createWithCommands(
            {QStringLiteral("CREATE TABLE Items(Id INTEGER PRIMARY KEY, Name TEXT, Data BLOB);")}, &error));
        ASSERT_EQ(error, nullptr);
    }

    // Declared before store and so destroyed after it: the folder outlives the controller whose
    // files it holds.
    QTemporaryDir folder;
    std::unique_ptr<CXSQLiteController> store;
};

TEST(CXSQLiteController, EmptyNameOrFolderGivesNoControllerAndChainsTheError)
{
    const ErrorPtr earlier = unrelatedError();
    ErrorPtr error = earlier;
    EXPECT_EQ(CXSQLiteController::initWithFileName(QString(), QStringLiteral("/tmp"), &error), nullptr);
    ASSERT_NE(error, earlier);
    EXPECT_EQ(error->domain(), QStringLiteral("CXSQLiteController"));
    EXPECT_EQ(error->code(), ErrorCustom::kCodeParameterInvalidity);
    EXPECT_EQ(error->localizedFailureReason(), ErrorCustom::kReasonParameterInvalidity);
    EXPECT_EQ(attached(error), earlier);
    // A null slot is allowed; the failure then shows only in the result.
    EXPECT_EQ(CXSQLiteController::initWithFileName(QStringLiteral("a"), QString(), nullptr), nullptr);
}

TEST_F(SQLiteStore, PathsAndOpeningOnDemand)
{
    EXPECT_EQ(store->dbPath(), QDir(folder.path()).filePath(QStringLiteral("Store.db")));
    EXPECT_EQ(store->plistPath(), QDir(folder.path()).filePath(QStringLiteral("Store.plist")));
    // Making the controller touches no file: there is neither a handle nor a database until the
    // command below.
    EXPECT_EQ(store->dbHandle(), nullptr);
    EXPECT_FALSE(store->isExist());
    EXPECT_FALSE(CXSQLiteController::isExistFileName(QStringLiteral("Store"), folder.path()));
    EXPECT_TRUE(store->runCommand(QStringLiteral("CREATE TABLE T(A);"), nullptr));
    EXPECT_NE(store->dbHandle(), nullptr);
    EXPECT_TRUE(store->isExist());
    EXPECT_TRUE(CXSQLiteController::isExistFileName(QStringLiteral("Store"), folder.path()));
    EXPECT_TRUE(store->closeWithError(nullptr));
    EXPECT_EQ(store->dbHandle(), nullptr);
    // A count of 0 rather than -1 also shows that table T outlived the close.
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("T"), nullptr), 0); // reopened
}

TEST_F(SQLiteStore, SuccessLeavesAnEarlierErrorInPlace)
{
    createTable();
    const ErrorPtr earlier = unrelatedError();
    ErrorPtr error = earlier;
    EXPECT_TRUE(store->runCommand(QStringLiteral("INSERT INTO Items(Name) VALUES('a');"), &error));
    EXPECT_EQ(store->integerResultWithCommand(QStringLiteral("SELECT COUNT(*) FROM Items;"), &error), 1);
    EXPECT_EQ(error, earlier);
}

TEST_F(SQLiteStore, SQLiteFailuresCarryItsCodeAndMessageAndChain)
{
    createTable();
    const ErrorPtr earlier = unrelatedError();
    ErrorPtr error = earlier;
    EXPECT_FALSE(store->runCommand(QStringLiteral("INSERT INTO Missing VALUES(1);"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_ERROR);
    EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("no such table: Missing"));
    EXPECT_EQ(attached(error), earlier);

    // A statement that yields a row is no command; its statement is still finalised, so the
    // connection closes cleanly afterwards.
    ErrorPtr rowError;
    EXPECT_FALSE(store->runCommand(QStringLiteral("SELECT 1;"), &rowError));
    ASSERT_TRUE(rowError);
    EXPECT_EQ(rowError->code(), SQLITE_ROW);
    EXPECT_TRUE(store->closeWithError(nullptr));

    ErrorPtr missing;
    // A null command gets the parameter code of ErrorCustom instead of a code from SQLite.
    EXPECT_FALSE(store->runCommand(QString(), &missing));
    EXPECT_EQ(missing->code(), ErrorCustom::kCodeParameterInvalidity);
}

TEST_F(SQLiteStore, IntegerQueries)
{
    createTable();
    ErrorPtr error;
    EXPECT_EQ(store->recordCountWithCommand(QStringLiteral("SELECT COUNT(*) FROM Items;"), &error), 0);
    EXPECT_EQ(error, nullptr);
    // The table is empty, so the first step already returns SQLITE_DONE, and that becomes the
    // error code. COUNT(*) above differs in that it yields a row even for an empty table.
    EXPECT_EQ(store->integerResultWithCommand(QStringLiteral("SELECT Id FROM Items;"), &error), -1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_DONE);
    // 9000000000 does not fit in 32 bits, so the value must be read as a 64-bit integer.
    EXPECT_EQ(store->integerResultWithCommand(QStringLiteral("SELECT 9000000000;"), nullptr), 9'000'000'000);
    EXPECT_EQ(store->integerResultWithCommand(QStringLiteral("SELEKT;"), nullptr), -1);
}

TEST_F(SQLiteStore, BoundValuesAreValuesNeverStatementText)
{
    createTable();
    // Pasted between quotes, this text would end the string and drop the table. Bound to a
    // parameter it stays a plain value, and the query below finds row 7 by it.
    const QString hostile = QStringLiteral("x'); DROP TABLE Items; --");
    ASSERT_TRUE(
        store->runCommand(QStringLiteral("INSERT INTO Items(Id, Name) VALUES(?, ?);"), {qint64(7), hostile}, nullptr));
    // A null QString is bound as SQL NULL, not as empty text, which the IS NULL count below
    // confirms.
    ASSERT_TRUE(
        store->runCommand(QStringLiteral("INSERT INTO Items(Id, Name) VALUES(?, ?);"), {8, QString()}, nullptr));
    EXPECT_EQ(
        store->integerResultWithCommand(QStringLiteral("SELECT Id FROM Items WHERE Name = ?;"), {hostile}, nullptr), 7);
    EXPECT_EQ(
        store->integerResultWithCommand(QStringLiteral("SELECT COUNT(*) FROM Items WHERE Name IS NULL;"), nullptr), 1);
    // The fraction must survive binding: 2.5 * 2 is 5, while a value cut to 2 would give 4.
    EXPECT_EQ(store->integerResultWithCommand(QStringLiteral("SELECT ? * 2;"), {2.5}, nullptr), 5);

    // The statement comes back bound but not yet stepped. It belongs to the caller, who has to
    // finalise it.
    sqlite3_stmt* statement
        = store->prepareCommand(QStringLiteral("SELECT ?, ?;"), {1.5, QStringLiteral("é")}, nullptr);
    ASSERT_TRUE(statement);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(CXSQLiteController::doubleFromStatement(statement, 0), 1.5);
    EXPECT_EQ(CXSQLiteController::stringFromStatement(statement, 1), QStringLiteral("é"));
    sqlite3_finalize(statement);

    // More values than parameters is an error, reported with SQLite's code.
    ErrorPtr error;
    // There is one parameter and there are two values, so binding at position 2 makes SQLite
    // answer SQLITE_RANGE.
    EXPECT_FALSE(store->runCommand(QStringLiteral("DELETE FROM Items WHERE Id = ?;"), {1, 2}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_RANGE);
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("Items"), nullptr), 2);
}

TEST_F(SQLiteStore, TableNamesAreQuotedAsIdentifiers)
{
    createTable();
    // Inside a quoted identifier a quote is written twice, so the table is really called Odd
    // "Name". The count below takes that plain name, and the controller does the doubling.
    ASSERT_TRUE(store->runCommand(QStringLiteral("CREATE TABLE \"Odd \"\"Name\"\"\"(A);"), nullptr));
    ASSERT_TRUE(store->runCommand(QStringLiteral("INSERT INTO \"Odd \"\"Name\"\"\" VALUES(1), (2);"), nullptr));
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("Odd \"Name\""), nullptr), 2);
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("Items"), nullptr), 0);
    // A name that tries to be SQL is only a table that does not exist.
    ErrorPtr error;
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("Items; DROP TABLE Items; --"), &error), -1);
    ASSERT_TRUE(error);
    // 0 rather than -1 shows that Items is still there.
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("Items"), nullptr), 0);
    ErrorPtr empty;
    EXPECT_EQ(store->recordCountWithTableName(QString(), &empty), -1);
    EXPECT_EQ(empty->code(), ErrorCustom::kCodeParameterInvalidity);
}

TEST_F(SQLiteStore, CreateMakesAnEmptyVersionTable)
{
    createTable();
    // createWithCommands adds the Version table by itself; the fixture's command names only Items.
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("Version"), nullptr), 0);
    ErrorPtr error;
    EXPECT_TRUE(store->setVersionMajor(1, 2, &error));
    // The later version must win: the read below gives 1 and 3, not the 1 and 2 stored first.
    EXPECT_TRUE(store->setVersionMajor(1, 3, &error));
    int major = 0;
    int minor = 0;
    EXPECT_TRUE(store->getVersionMajor(&major, &minor, &error));
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 3);
}

TEST_F(SQLiteStore, VersionOfAnEmptyTableLeavesTheSlotsAlone)
{
    createTable();
    // Values other than zero, so that a failed read which clears the slots would be noticed.
    int major = 7;
    int minor = 8;
    ErrorPtr error;
    EXPECT_FALSE(store->getVersionMajor(&major, &minor, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 8);
}

TEST_F(SQLiteStore, FailedCreateLeavesNoFileBehind)
{
    ErrorPtr error;
    // The first command succeeds and the second does not, so there is something to undo.
    // Afterwards the connection is closed and both files are gone, and no half-made database can
    // pass for a finished one.
    EXPECT_FALSE(store->createWithCommands({QStringLiteral("CREATE TABLE A(X);"), QStringLiteral("NOT SQL;")}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_ERROR);
    EXPECT_FALSE(QFileInfo::exists(store->dbPath()));
    EXPECT_FALSE(QFileInfo::exists(store->plistPath()));
    EXPECT_EQ(store->dbHandle(), nullptr);
}

TEST_F(SQLiteStore, FailedCreateNeverDeletesAnExistingDatabase)
{
    createTable();
    ASSERT_TRUE(store->runCommand(QStringLiteral("INSERT INTO Items(Name) VALUES('keep');"), nullptr));
    // A recognisable value, to show later that the status list survived as well.
    store->setStatusObject(quint64(5), CXSQLiteController::kDeleteCountKey);
    ASSERT_TRUE(store->closeWithError(nullptr));

    // A second controller over the same files. Its create fails because Items exists already, and
    // the clean-up that follows a failed create must spare files that were there before it.
    auto again = CXSQLiteController::initWithFileName(QStringLiteral("Store"), folder.path(), nullptr);
    ErrorPtr error;
    EXPECT_FALSE(again->createWithCommands({QStringLiteral("CREATE TABLE Items(Id);")}, &error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(QFileInfo::exists(again->dbPath()));
    EXPECT_EQ(again->statusObjectForKey(CXSQLiteController::kDeleteCountKey).toULongLong(), 5u);
    EXPECT_EQ(again->recordCountWithTableName(QStringLiteral("Items"), nullptr), 1);
}

TEST_F(SQLiteStore, RemoveDeletesDatabaseAndStatusList)
{
    createTable();
    // The new count is written to the status list at once, which brings the .plist file into
    // being.
    store->incrementDeleteCount();
    ASSERT_TRUE(QFileInfo::exists(store->plistPath()));
    ErrorPtr error;
    EXPECT_TRUE(store->removeWithError(&error));
    EXPECT_EQ(error, nullptr);
    EXPECT_FALSE(QFileInfo::exists(store->dbPath()));
    EXPECT_FALSE(QFileInfo::exists(store->plistPath()));
}

TEST_F(SQLiteStore, TransactionsCommitAndRollBack)
{
    createTable();
    ASSERT_TRUE(store->beginTransactionWithError(nullptr));
    ASSERT_TRUE(store->runCommand(QStringLiteral("INSERT INTO Items(Name) VALUES('a');"), nullptr));
    ASSERT_TRUE(store->commitTransactionWithError(nullptr));
    ASSERT_TRUE(store->beginTransactionWithError(nullptr));
    ASSERT_TRUE(store->runCommand(QStringLiteral("INSERT INTO Items(Name) VALUES('b');"), nullptr));
    ASSERT_TRUE(store->rollbackTransactionWithError(nullptr));
    ASSERT_TRUE(store->beginTransactionWithError(nullptr));
    ASSERT_TRUE(store->endTransactionWithError(nullptr));
    // Only the row a remains: b was rolled back and the third transaction held nothing.
    EXPECT_EQ(store->recordCountWithTableName(QStringLiteral("Items"), nullptr), 1);
    ErrorPtr error;
    // SQLite refuses a COMMIT outside a transaction, so this also shows that the three above were
    // closed.
    EXPECT_FALSE(store->commitTransactionWithError(&error));
    EXPECT_TRUE(error);
}

TEST_F(SQLiteStore, DeletionCountDecidesCompaction)
{
    createTable();
    EXPECT_FALSE(store->statusObjectForKey(CXSQLiteController::kDeleteCountKey).isValid());
    // The bound itself is not enough: 2999 + 1 = 3000 needs no compaction, and 3001 does.
    store->setStatusObject(quint64(2999), CXSQLiteController::kDeleteCountKey);
    store->incrementDeleteCount();
    EXPECT_FALSE(store->needsCompact()); // 3000
    store->incrementDeleteCount();
    EXPECT_TRUE(store->needsCompact()); // 3001
    // The count wraps like a 32-bit number although it is passed as a quint64: 0xFFFFFFFF + 1
    // gives 0.
    store->setStatusObject(quint64(0xFFFFFFFF), CXSQLiteController::kDeleteCountKey);
    store->incrementDeleteCount();
    EXPECT_EQ(store->statusObjectForKey(CXSQLiteController::kDeleteCountKey).toULongLong(), 0u);
    store->setStatusObject(quint64(4000), CXSQLiteController::kDeleteCountKey);
    // Compacting sets the count back to 0, so that it is not due again straight away.
    EXPECT_TRUE(store->compactWithError(nullptr));
    EXPECT_EQ(store->statusObjectForKey(CXSQLiteController::kDeleteCountKey).toULongLong(), 0u);
    // Storing an invalid QVariant clears the entry, and the key then reads as if it had never been
    // set.
    store->setStatusObject(QVariant(), CXSQLiteController::kDeleteCountKey);
    EXPECT_FALSE(store->statusObjectForKey(CXSQLiteController::kDeleteCountKey).isValid());
}

TEST_F(SQLiteStore, ColumnReadersAndEscaping)
{
    createTable();
    const QString name = QStringLiteral("O'Brien 書");
    // formattedString only doubles the quotes; the command has to supply the enclosing ones.
    // O'Brien goes in as O''Brien and is stored with a single quote.
    ASSERT_TRUE(store->runCommand(QStringLiteral("INSERT INTO Items(Id, Name, Data) VALUES(7, '%1', x'00ff');")
                                      .arg(CXSQLiteController::formattedString(name)),
        nullptr));
    ASSERT_TRUE(store->runCommand(QStringLiteral("INSERT INTO Items(Id, Name, Data) VALUES(8, NULL, x'');"), nullptr));
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  store->dbHandle(), "SELECT Id, Name, Data, 2.5 FROM Items ORDER BY Id;", -1, &statement, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(CXSQLiteController::integerFromStatement(statement, 0), 7);
    EXPECT_EQ(CXSQLiteController::stringFromStatement(statement, 1), name);
    // The length is given because the data starts with a zero byte, which would end a C string.
    EXPECT_EQ(CXSQLiteController::dataFromStatement(statement, 2), QByteArray("\x00\xff", 2));
    EXPECT_EQ(CXSQLiteController::doubleFromStatement(statement, 3), 2.5);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_TRUE(CXSQLiteController::stringFromStatement(statement, 1).isNull());
    // SQLite returns a null pointer for a blob of no length, so an empty blob reads back just like
    // a missing one.
    EXPECT_TRUE(CXSQLiteController::dataFromStatement(statement, 2).isNull());
    sqlite3_finalize(statement);

    EXPECT_EQ(CXSQLiteController::formattedString(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
    EXPECT_EQ(CXSQLiteController::formattedString(QString()), QStringLiteral(""));
    // Null and empty strings compare equal, so the line above would also accept a null result.
    EXPECT_FALSE(CXSQLiteController::formattedString(QString()).isNull());
}

TEST_F(SQLiteStore, OpenFailureIsReported)
{
    // SQLite creates a missing file but not a missing folder, so opening must fail. The controller
    // itself is still made, as the folder is not looked at until then.
    auto nowhere = CXSQLiteController::initWithFileName(
        QStringLiteral("Store"), folder.filePath(QStringLiteral("missing/dir")), nullptr);
    ErrorPtr error;
    EXPECT_FALSE(nowhere->openWithError(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_CANTOPEN);
    // SQLite can hand out a handle even when opening fails; the controller must not keep it.
    EXPECT_EQ(nowhere->dbHandle(), nullptr);
    EXPECT_EQ(nowhere->integerResultWithCommand(QStringLiteral("SELECT 1;"), nullptr), -1);
}

TEST_F(SQLiteStore, CancelInterruptsTheRunningStatement)
{
    store->cancel(); // closed: nothing happens
    // Opened by hand, because the progress handler needs a handle before the first query runs.
    ASSERT_TRUE(store->openWithError(nullptr));
    // SQLite calls this handler about once per 1000 virtual machine instructions, on the same
    // thread and in the middle of the query. That gives cancel() a running statement to interrupt
    // without a second thread.
    sqlite3_progress_handler(
        store->dbHandle(), 1000,
        [](void* controller) {
            static_cast<CXSQLiteController*>(controller)->cancel();
            // A nonzero result would stop the query by itself; zero leaves the stopping to
            // cancel().
            return 0;
        },
        store.get());
    ErrorPtr error;
    // The recursion has no end condition, so this call would not return if cancel() had no effect.
    EXPECT_EQ(
        store->integerResultWithCommand(
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT MAX(x) FROM c;"),
            &error),
        -1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_INTERRUPT);
}

} // namespace
