/*
 * Runs SQL against one SQLite file, opened when first needed, with a property list beside it for
 * small status values such as the delete count. Commands and integer queries pass through
 * prepareCommand, which opens, compiles and binds; the caller then steps once and finalises.
 * Failures are chained into the caller's error slot, and an operation judges its success by
 * whether that slot changed. The handle lock covers publishing, closing and interrupting the
 * connection but not the running of statements, so cancel can reach a command that is running on
 * another thread.
 */
#include "foundation/storage/CXSQLiteController.h"

#include "foundation/errors/ErrorCustom.h"
#include "platform/core/PropertyList.h"
#include "platform/core/StringFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <utility>

#include <sqlite3.h>

namespace {

const QString kDomain = QStringLiteral("CXSQLiteController");
const QString kOpenWithoutConnection = QStringLiteral("SQLite is unable to allocate memory to hold the sqlite3 object");

// The caller's slot, or a slot of our own when the caller gave none, with its value on entry:
// an operation succeeded when the slot still holds that value.
class ErrorSlot {
public:
    explicit ErrorSlot(ErrorPtr* slot)
        : m_slot(slot ? slot : &m_local)
        , m_entry(*m_slot)
    {
    }
    ErrorPtr* get() const { return m_slot; }
    // An error already in the slot on entry is no failure of this operation; only a new one placed
    // over it is.
    bool succeeded() const { return *m_slot == m_entry; }

private:
    // The order matters: members are initialised as declared, m_slot may point to m_local, and
    // m_entry copies what m_slot points to.
    ErrorPtr m_local;
    ErrorPtr* m_slot;
    ErrorPtr m_entry;
};

// Frees the statement however the operation ends; a failing finalise is reported by the caller.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    // Finalising a null handle does nothing, so this also suits a statement that was never
    // prepared or was already finalised.
    ~Statement() { sqlite3_finalize(handle); }
    int finalize()
    {
        const int code = sqlite3_finalize(handle);
        handle = nullptr;
        return code;
    }
};

QString databaseFileName(const QString& fileName)
{
    return StringFormat::format(QStringLiteral("%@.db"), fileName);
}

} // namespace

// Checks the names only and opens nothing; the database is opened or created by the first
// operation that needs it.
std::unique_ptr<CXSQLiteController> CXSQLiteController::initWithFileName(
    const QString& fileName, const QString& atPath, ErrorPtr* error)
{
    if (!checkFileName(fileName, atPath, error, kDomain))
        return nullptr;
    return std::unique_ptr<CXSQLiteController>(new CXSQLiteController(fileName, atPath));
}

bool CXSQLiteController::checkFileName(
    const QString& fileName, const QString& atPath, ErrorPtr* error, const QString& domain)
{
    if (!fileName.isEmpty() && !atPath.isEmpty())
        return true;
    if (error) {
        *error = ErrorCustom::errorWithDomain(domain, ErrorCustom::kCodeParameterInvalidity, __LINE__,
            ErrorCustom::kReasonParameterInvalidity, ErrorCustom::object(*error));
    }
    return false;
}

// The name "user" in "/data" gives "/data/user.db" and "/data/user.plist".
CXSQLiteController::CXSQLiteController(const QString& fileName, const QString& atPath)
    : m_dbPath(QDir(atPath).filePath(databaseFileName(fileName)))
    , m_plistPath(QDir(atPath).filePath(StringFormat::format(QStringLiteral("%@.plist"), fileName)))
{
}

CXSQLiteController::~CXSQLiteController()
{
    QMutexLocker lock(&m_handleLock);
    // Statements a subclass left open would make a plain close fail; the last one closes for good.
    sqlite3_close_v2(m_dbHandle);
    m_dbHandle = nullptr;
}

bool CXSQLiteController::isExistFileName(const QString& fileName, const QString& atPath)
{
    return QFileInfo(QDir(atPath).filePath(databaseFileName(fileName))).isFile();
}

QString CXSQLiteController::domain() const
{
    return kDomain;
}

// Does nothing here. openWithError calls it once for each new connection, not when one is already
// open.
void CXSQLiteController::databaseDidOpen(sqlite3*)
{
}

void CXSQLiteController::addError(ErrorPtr* slot, qint64 code, quint64 lineNumber, const QString& reason) const
{
    *slot = ErrorCustom::errorWithDomain(domain(), code, lineNumber, reason, ErrorCustom::object(*slot));
}

void CXSQLiteController::addSQLiteError(ErrorPtr* slot, int code, quint64 lineNumber) const
{
    // sqlite3_errmsg describes the latest call on the connection, so this has to run before
    // another call, such as a finalise, replaces the text.
    const char* message = m_dbHandle ? sqlite3_errmsg(m_dbHandle) : sqlite3_errstr(code);
    addError(slot, code, lineNumber, QString::fromUtf8(message));
}

bool CXSQLiteController::isExist() const
{
    return QFileInfo(m_dbPath).isFile();
}

bool CXSQLiteController::openWithError(ErrorPtr* error)
{
    ErrorSlot slot(error);
    if (m_dbHandle)
        return true;
    // Opened into a local and published under the lock only on success, so cancel never meets a
    // connection that failed to open.
    sqlite3* handle = nullptr;
    const int code
        = sqlite3_open_v2(m_dbPath.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
        {
            QMutexLocker lock(&m_handleLock);
            m_dbHandle = handle;
        }
        // The handle is already set and the lock released, so commands run from here use this
        // connection and can be cancelled.
        databaseDidOpen(handle);
        return true;
    }
    // A failed open usually still gives a handle, which holds the message and must be closed after
    // it is read. It is null only when SQLite could not allocate it.
    if (handle) {
        addError(slot.get(), code, __LINE__, QString::fromUtf8(sqlite3_errmsg(handle)));
        sqlite3_close(handle);
    } else {
        addError(slot.get(), code, __LINE__, kOpenWithoutConnection);
    }
    return false;
}

bool CXSQLiteController::closeWithError(ErrorPtr* error)
{
    ErrorSlot slot(error);
    QMutexLocker lock(&m_handleLock);
    if (!m_dbHandle)
        return true;
    // Fails while a statement is still open. The handle is then kept, so the connection stays
    // usable and the close can be tried again.
    const int code = sqlite3_close(m_dbHandle);
    if (code != SQLITE_OK) {
        addSQLiteError(slot.get(), code, __LINE__);
        return false;
    }
    m_dbHandle = nullptr;
    return true;
}

bool CXSQLiteController::removeWithError(ErrorPtr* error)
{
    ErrorSlot slot(error);
    if (!closeWithError(slot.get()))
        return false;
    // A file that is not there counts as removed. If the database cannot be deleted, the property
    // list is left beside it.
    if (QFileInfo::exists(m_dbPath) && !QFile::remove(m_dbPath)) {
        addError(slot.get(), ErrorCustom::kCodeOperationFailed, __LINE__, ErrorCustom::kReasonOperationFailed);
        return false;
    }
    if (QFileInfo::exists(m_plistPath) && !QFile::remove(m_plistPath))
        addError(slot.get(), ErrorCustom::kCodeOperationFailed, __LINE__, ErrorCustom::kReasonOperationFailed);
    return slot.succeeded();
}

bool CXSQLiteController::createWithCommands(const QStringList& commands, ErrorPtr* error)
{
    ErrorSlot slot(error);
    // Both are noted before opening, since opening may create the database; the clean-up below
    // removes only what was not there before.
    const bool existed = QFileInfo::exists(m_dbPath);
    const bool listExisted = QFileInfo::exists(m_plistPath);
    if (openWithError(slot.get())) {
        // Stops at the first failure. The version table is created last, and only if every command
        // succeeded.
        for (const QString& command : commands) {
            if (!runCommand(command, slot.get()))
                break;
        }
        if (slot.succeeded())
            runCommand(kVersionTableCommand, slot.get());
    }
    if (slot.succeeded())
        return true;
    if (existed) {
        // Someone else's database: it is closed, never deleted.
        closeWithError(slot.get());
    } else if (closeWithError(slot.get())) {
        // A half-built new database is deleted, so that isExist does not report it later; this
        // waits for the close to succeed.
        if (QFileInfo::exists(m_dbPath) && !QFile::remove(m_dbPath))
            addError(slot.get(), ErrorCustom::kCodeOperationFailed, __LINE__, ErrorCustom::kReasonOperationFailed);
        else if (!listExisted && QFileInfo::exists(m_plistPath) && !QFile::remove(m_plistPath))
            addError(slot.get(), ErrorCustom::kCodeOperationFailed, __LINE__, ErrorCustom::kReasonOperationFailed);
    }
    return false;
}

bool CXSQLiteController::runCommand(const QString& command, ErrorPtr* error)
{
    return runCommand(command, {}, error);
}

bool CXSQLiteController::runCommand(const QString& command, const QVariantList& values, ErrorPtr* error)
{
    ErrorSlot slot(error);
    Statement statement;
    statement.handle = prepareCommand(command, values, slot.get());
    if (!statement.handle)
        return false;
    int code = sqlite3_step(statement.handle);
    // Only SQLITE_DONE passes, so a command that yields a row, such as a SELECT with a result, is
    // reported as an error.
    if (code != SQLITE_DONE)
        addSQLiteError(slot.get(), code, __LINE__);
    code = statement.finalize();
    // Finalising repeats the error of a failed step, so it is added only when the step reported
    // none.
    if (code != SQLITE_OK && slot.succeeded())
        addSQLiteError(slot.get(), code, __LINE__);
    return slot.succeeded();
}

qint64 CXSQLiteController::integerResultWithCommand(const QString& command, ErrorPtr* error)
{
    return integerResultWithCommand(command, {}, error);
}

qint64 CXSQLiteController::integerResultWithCommand(const QString& command, const QVariantList& values, ErrorPtr* error)
{
    ErrorSlot slot(error);
    Statement statement;
    statement.handle = prepareCommand(command, values, slot.get());
    if (!statement.handle)
        return -1;
    // Stands for failure, including a query without rows. A stored -1 looks the same, so the error
    // slot decides. Only the first column of the first row is read, and NULL there reads as 0.
    qint64 result = -1;
    int code = sqlite3_step(statement.handle);
    if (code == SQLITE_ROW)
        result = sqlite3_column_int64(statement.handle, 0);
    else
        addSQLiteError(slot.get(), code, __LINE__);
    code = statement.finalize();
    if (code != SQLITE_OK && slot.succeeded())
        addSQLiteError(slot.get(), code, __LINE__);
    return slot.succeeded() ? result : -1;
}

// Does not count rows: the command must itself select the count, as with COUNT(*).
qint64 CXSQLiteController::recordCountWithCommand(const QString& command, ErrorPtr* error)
{
    return integerResultWithCommand(command, error);
}

qint64 CXSQLiteController::recordCountWithTableName(const QString& tableName, ErrorPtr* error)
{
    ErrorSlot slot(error);
    if (tableName.isEmpty()) {
        addError(slot.get(), ErrorCustom::kCodeParameterInvalidity, __LINE__, ErrorCustom::kReasonParameterInvalidity);
        return -1;
    }
    // The name is quoted as an identifier ("%w" doubles its double quotes), so it cannot change
    // what the statement does.
    char* command = sqlite3_mprintf("SELECT COUNT(*) FROM \"%w\";", tableName.toUtf8().constData());
    if (!command) {
        addError(slot.get(), SQLITE_NOMEM, __LINE__, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)));
        return -1;
    }
    // The text came from SQLite's allocator, so it is copied here and then released with
    // sqlite3_free.
    const QString text = QString::fromUtf8(command);
    sqlite3_free(command);
    return integerResultWithCommand(text, slot.get());
}

// The statement returned belongs to the caller, who must finalise it; an open one makes
// closeWithError fail.
sqlite3_stmt* CXSQLiteController::prepareCommand(const QString& command, const QVariantList& values, ErrorPtr* error)
{
    ErrorSlot slot(error);
    if (command.isNull()) {
        addError(slot.get(), ErrorCustom::kCodeParameterInvalidity, __LINE__, ErrorCustom::kReasonParameterInvalidity);
        return nullptr;
    }
    if (!openWithError(slot.get()))
        return nullptr;
    Statement statement;
    const QByteArray text = command.toUtf8();
    // Only the first statement in the text is compiled, so each command must be passed as a string
    // of its own.
    int code
        = sqlite3_prepare_v2(m_dbHandle, text.constData(), static_cast<int>(text.size()), &statement.handle, nullptr);
    if (code == SQLITE_OK)
        code = bindValues(statement.handle, values);
    if (code != SQLITE_OK) {
        addSQLiteError(slot.get(), code, __LINE__);
        return nullptr;
    }
    // Empties the guard so that its destructor does not finalise the statement being handed over.
    // On the failure path above it does finalise it.
    return std::exchange(statement.handle, nullptr);
}

int CXSQLiteController::bindValues(sqlite3_stmt* statement, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        int code = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QString text = value.toString();
            // A null string is stored as NULL and an empty one as empty text, so the two stay
            // distinct in the database.
            if (text.isNull()) {
                code = sqlite3_bind_null(statement, i + 1);
            } else {
                const QByteArray utf8 = text.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
                // gone before the statement runs. Parameters count from 1, so values[0] goes to
                // the first.
                code = sqlite3_bind_text(
                    statement, i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            code = sqlite3_bind_double(statement, i + 1, value.toDouble());
            break;
        case QMetaType::UnknownType:
            code = sqlite3_bind_null(statement, i + 1);
            break;
        // Whole numbers and booleans go in as 64-bit integers; true is stored as 1.
        default:
            code = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            break;
        }
        // More values than placeholders end here with SQLite's range error; placeholders left
        // without a value read as NULL.
        if (code != SQLITE_OK)
            return code;
    }
    return SQLITE_OK;
}

// The transaction belongs to the connection, so it takes in every command run here until it is
// committed or rolled back. SQLite refuses a second BEGIN inside it.
bool CXSQLiteController::beginTransactionWithError(ErrorPtr* error)
{
    return runCommand(QStringLiteral("BEGIN;"), error);
}

bool CXSQLiteController::commitTransactionWithError(ErrorPtr* error)
{
    return runCommand(QStringLiteral("COMMIT;"), error);
}

// In SQLite, END is another word for COMMIT, so this keeps the changes.
bool CXSQLiteController::endTransactionWithError(ErrorPtr* error)
{
    return runCommand(QStringLiteral("END;"), error);
}

bool CXSQLiteController::rollbackTransactionWithError(ErrorPtr* error)
{
    return runCommand(QStringLiteral("ROLLBACK;"), error);
}

// Adds a row and leaves earlier ones in place; getVersionMajor reads the one with the highest Row.
bool CXSQLiteController::setVersionMajor(int major, int minor, ErrorPtr* error)
{
    return runCommand(
        StringFormat::format(QStringLiteral("INSERT INTO Version(Major, Minor) VALUES(%d, %d);"), major, minor), error);
}

bool CXSQLiteController::getVersionMajor(int* major, int* minor, ErrorPtr* error)
{
    ErrorSlot slot(error);
    if (!openWithError(slot.get()))
        return false;
    // In an empty table MAX(Row) is NULL and matches nothing, so the step gives no row, an error
    // is reported and both outputs keep their values.
    static const char kQuery[] = "SELECT Major, Minor FROM Version WHERE Row=(SELECT MAX(Row) FROM Version);";
    Statement statement;
    int code = sqlite3_prepare_v2(m_dbHandle, kQuery, -1, &statement.handle, nullptr);
    if (code != SQLITE_OK) {
        addSQLiteError(slot.get(), code, __LINE__);
        return false;
    }
    code = sqlite3_step(statement.handle);
    if (code == SQLITE_ROW) {
        if (major)
            *major = sqlite3_column_int(statement.handle, 0);
        if (minor)
            *minor = sqlite3_column_int(statement.handle, 1);
    } else {
        addSQLiteError(slot.get(), code, __LINE__);
    }
    code = statement.finalize();
    if (code != SQLITE_OK && slot.succeeded())
        addSQLiteError(slot.get(), code, __LINE__);
    return slot.succeeded();
}

bool CXSQLiteController::compactWithError(ErrorPtr* error)
{
    // SQLite refuses VACUUM inside an open transaction. The delete count is reset only after
    // success, so needsCompact stays true after a failure.
    if (!runCommand(QStringLiteral("VACUUM;"), error))
        return false;
    setStatusObject(quint64(0), kDeleteCountKey);
    return true;
}

bool CXSQLiteController::needsCompact() const
{
    // A missing count reads as 0, and a count exactly at the threshold does not yet ask for
    // compaction.
    return statusObjectForKey(kDeleteCountKey).toULongLong() > kCompactThreshold;
}

void CXSQLiteController::incrementDeleteCount()
{
    const auto count = static_cast<quint32>(statusObjectForKey(kDeleteCountKey).toULongLong());
    // Kept to 32 bits: 7 becomes 8, and 4,294,967,295 wraps round to 0.
    setStatusObject(quint64(static_cast<quint32>(count + 1)), kDeleteCountKey);
}

// Reads the property list on each call. A list that cannot be read and a key that is absent both
// give an invalid QVariant.
QVariant CXSQLiteController::statusObjectForKey(const QString& key) const
{
    const std::optional<QVariant> list = PropertyList::readFile(m_plistPath);
    return list ? list->toMap().value(key) : QVariant();
}

void CXSQLiteController::setStatusObject(const QVariant& value, const QString& key)
{
    if (key.isEmpty() || m_plistPath.isEmpty())
        return;
    // The whole list is read, changed and written back, so other keys survive; without a readable
    // list it starts empty. An invalid value removes the key.
    QVariantMap list = PropertyList::readFile(m_plistPath).value_or(QVariant()).toMap();
    if (value.isValid())
        list.insert(key, value);
    else
        list.remove(key);
    PropertyList::writeFileAtomically(m_plistPath, list);
}

void CXSQLiteController::cancel()
{
    // Held across the test and the interrupt, so closeWithError cannot free the connection in
    // between. The interrupted step then fails, and its caller reports the error.
    QMutexLocker lock(&m_handleLock);
    if (m_dbHandle)
        sqlite3_interrupt(m_dbHandle);
}

QString CXSQLiteController::formattedString(const QString& text)
{
    if (text.isNull())
        return QStringLiteral("");
    // "%q" doubles single quotes, so "it's" becomes "it''s". The caller still has to put the
    // quotes around the result.
    char* escaped = sqlite3_mprintf("%q", text.toUtf8().constData());
    if (!escaped)
        return QStringLiteral("");
    const QString result = QString::fromUtf8(escaped);
    sqlite3_free(escaped);
    return result;
}

// Columns count from 0, unlike the parameters in bindValues, and NULL reads as 0.
int CXSQLiteController::integerFromStatement(sqlite3_stmt* statement, int column)
{
    return sqlite3_column_int(statement, column);
}

double CXSQLiteController::doubleFromStatement(sqlite3_stmt* statement, int column)
{
    return sqlite3_column_double(statement, column);
}

QString CXSQLiteController::stringFromStatement(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // NULL comes back as a null string, which bindValues would store as NULL again.
    if (!text)
        return {};
    // The size is asked after sqlite3_column_text, so it counts the bytes of the UTF-8 form.
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

QByteArray CXSQLiteController::dataFromStatement(sqlite3_stmt* statement, int column)
{
    const void* bytes = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    // SQLite gives no pointer for an empty blob, so NULL and an empty blob both come back as a
    // null array.
    if (!bytes || size <= 0)
        return {};
    // Makes a copy, because SQLite's buffer lasts only until the statement is stepped or
    // finalised.
    return QByteArray(static_cast<const char*>(bytes), size);
}
