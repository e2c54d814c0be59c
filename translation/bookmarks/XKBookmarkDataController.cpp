/*
 * Keeps the bookmarks in an SQLite file: it creates the file or brings it to the current schema,
 * then adds, changes, deletes, counts and searches rows. Opening comes first and settles whether
 * the words' stored folds can be used, which later decides how searches compare. Writes pass lists
 * of commands to one helper that runs them in a savepoint, so they nest; reads join a selection
 * with a filter whose values are bound in order. Methods that hold the store's lock call others
 * that take it again, so the lock has to be recursive.
 */
#include "translation/bookmarks/XKBookmarkDataController.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/storage/CXLogController.h"
#include "foundation/storage/CXPathController.h"
#include "foundation/storage/FileManagerAdditions.h"
#include "foundation/text/DateFormat.h"
#include "foundation/text/StringAdditions.h"
#include "platform/core/NotificationCenter.h"
#include "translation/bookmarks/BookmarkTransaction.h"
#include "translation/indexing/CXIndexingController.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <sqlite3.h>

#include <array>

using BookmarkSchema::Command;

namespace {

const QString kDomain = QStringLiteral("XKBookmarkDataController");
// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC, where bookmark times count from.
constexpr qint64 kReferenceDateOffset = 978307200;
// The index styles of the first-letter columns English, Zuyin, Hanpin, Hiragana and Hangul.
constexpr std::array<int, 5> kFirstLetterStyles = {0, 1, 2, 4, 5};

// The reader takes these by position, 0 for BookmarkID to 11 for specialDictName, so a change of
// order here has to be made there too.
const QString kBookmarkColumns = QStringLiteral(
    "tbBookmark.BookmarkID, tbBookmark.word, tbBookmark.WordDescription, tbBookmark.sourceLanguage, "
    "tbBookmark.targetLanguage, tbBookmark.ModifyTimes, tbBookmark.translateSourceType, tbBookmark.searchCount, "
    "tbBookmark.bookmarkType, tbBookmark.rating, tbBookmark.webContent, tbBookmark.specialDictName");

double secondsSinceReferenceDate(const QDateTime& date)
{
    // Milliseconds survive as a fraction. 2001-01-02 00:00 UTC is 978393600 in Unix time and so
    // becomes 86400.0.
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

double now()
{
    return secondsSinceReferenceDate(QDateTime::currentDateTimeUtc());
}

bool hasRequiredFields(const XKBookmarkDataModel& bookmark)
{
    // Only null counts as missing; an empty string passes. Callers that fail on this return false
    // without filling in the error.
    return !bookmark.sourcePhrase.isNull() && !bookmark.sourceLanguage.isNull() && !bookmark.targetLanguage.isNull();
}

// The same fold on both sides of a search, for every script: the stored folds of the words (or the
// SQL function, for a row without one), the search text here.
QString folded(const QString& text)
{
    return text.toCaseFolded();
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    // The text is fetched before its byte count, since fetching may convert the value and change
    // its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    // NULL folds to NULL, so a row without a word matches no search.
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray result = folded(QString::fromUtf8(text, sqlite3_value_bytes(values[0]))).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone when this function returns.
    sqlite3_result_text(context, result.constData(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
}

// The text as a LIKE pattern that matches it literally ("\" escapes).
QString likeLiteral(const QString& text)
{
    QString escaped;
    for (QChar c : text) {
        // The backslash needs escaping too, or it would take the next character as escaped.
        // "50%_a" becomes "50\%\_a", which works only with the ESCAPE clause of the search.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

QString orEmpty(const QString& text)
{
    // The literal is empty but not null, which matters because the checks for required fields ask
    // isNull.
    return text.isNull() ? QStringLiteral("") : text;
}

QString textOrEmpty(sqlite3_stmt* statement, int column)
{
    // A NULL column reads as an empty string, so a bookmark read from the file still has its
    // required fields when it is passed back for an update or a deletion.
    return orEmpty(CXSQLiteController::stringFromStatement(statement, column));
}

void appendClause(Command& filter, const QString& clause, const QVariantList& values = {})
{
    // The first clause opens with WHERE and later ones with AND, so a clause containing OR would
    // need its own parentheses. Values are appended in step with the text to keep each "?" matched
    // to its value.
    filter.text += filter.text.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ");
    filter.text += clause;
    filter.values += values;
}

// "%@ %@" of two parts, their values in order.
Command joined(const QString& selection, const Command& filter)
{
    // An empty filter leaves the selection without a WHERE, so it covers all rows.
    return {selection + u' ' + filter.text, filter.values};
}

} // namespace

XKBookmarkDataController::XKBookmarkDataController(const QString& folder)
    : CXSQLiteController(BookmarkSchema::kFileName, folder)
{
}

QString XKBookmarkDataController::domain() const
{
    return kDomain;
}

void XKBookmarkDataController::databaseDidOpen(sqlite3* handle)
{
    // SQL functions belong to one connection, so this has to be done for each handle that is
    // opened. The name and the single argument must match the schema's statements. The trigger
    // there does not call the function, so a connection lacking it can still change words.
    sqlite3_create_function_v2(handle, "lorimel_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction,
        nullptr, nullptr, nullptr);
}

XKBookmarkDataController* XKBookmarkDataController::sharedInstance()
{
    // A local static is initialised once, even when several threads arrive together. A failed open
    // is kept as well: the result is then null for the rest of the run, and callers have to check
    // for it. The static owns the store, so nobody else may delete it.
    static const std::unique_ptr<XKBookmarkDataController> store = [] {
        ErrorPtr error;
        const QString library = CXPathController::libraryDirectory();
        auto opened
            = library.isEmpty() ? nullptr : openInFolder(QDir(library).filePath(BookmarkSchema::kFolderName), &error);
        if (!opened) {
            CXLogController::shareLogController().logWithMask(
                1, QStringLiteral("Bookmarks are not available: %@"), ErrorCustom::detailDescription(error));
        }
        return opened;
    }();
    return store.get();
}

std::unique_ptr<XKBookmarkDataController> XKBookmarkDataController::openInFolder(const QString& folder, ErrorPtr* error)
{
    if (!checkFileName(BookmarkSchema::kFileName, folder, error, kDomain))
        return nullptr;
    if (!QFileInfo::exists(folder))
        FileManagerAdditions::createDirectoryAtPath(folder); // a folder that cannot be made fails the open
    std::unique_ptr<XKBookmarkDataController> store(new XKBookmarkDataController(folder));
    // An existing file is migrated and a missing one created. If either fails, the store is
    // destroyed on return and the caller gets null.
    const bool opened = store->isExist() ? store->bringToCurrentVersion(error) : store->createDatabase(error);
    if (!opened)
        return nullptr;
    // A file that cannot take the folds (one that cannot be written) is still searched, by folding
    // its words as the search reads them.
    store->keepFoldedWords();
    return store;
}

bool XKBookmarkDataController::createDatabase(ErrorPtr* error)
{
    // Asked before the commands run, because they create the file. Only a file made by this call
    // may be removed on failure; an empty one that was already there stays.
    const bool existed = isExist();
    // Tables, version row and reserved tags in one transaction: a file is complete or is not kept.
    const QStringList tables = {QStringLiteral("BEGIN;"), BookmarkSchema::kCreateBookmark,
        BookmarkSchema::kCreateFirstLetter, BookmarkSchema::kCreateTags, BookmarkSchema::kCreateTagLinks};
    // The list starts with BEGIN and has no COMMIT, so the transaction is still open for the
    // version and the tags below.
    if (!createWithCommands(tables, error))
        return false;
    // The chain stops at the first failure, and the commit is its last link, so nothing is
    // committed unless all the rows went in.
    const bool made = setVersionMajor(kSchemaMajor, kSchemaMinor, error)
        && runCommand(BookmarkSchema::kInsertTag, {XKBookmarkTagModel::kAllTagID, XKBookmarkTagModel::kAll, 0}, error)
        && runCommand(
            BookmarkSchema::kInsertTag, {XKBookmarkTagModel::kUnfiledTagID, XKBookmarkTagModel::kUnfiled, 1}, error)
        && commitTransactionWithError(error);
    if (made)
        return true;
    // The clean-up gets no error pointer, so the caller keeps the error that caused the failure.
    rollbackTransactionWithError(nullptr);
    if (!existed)
        removeWithError(nullptr);
    return false;
}

bool XKBookmarkDataController::bringToCurrentVersion(ErrorPtr* error)
{
    if (!openWithError(error))
        return false;
    int major = 0;
    int minor = 0;
    // A missing version is not yet a failure, hence no error pointer; the count of schema entries
    // below decides between an empty file and a foreign one.
    if (!getVersionMajor(&major, &minor, nullptr)) {
        // A file without a version: empty ones (left by an interrupted first start) are made anew;
        // anything else is not ours to change.
        if (integerResultWithCommand(QStringLiteral("SELECT COUNT(*) FROM sqlite_master;"), error) == 0)
            return createDatabase(error);
        if (error) {
            addError(error, ErrorCustom::kCodeOperationFailed, __LINE__,
                QStringLiteral("The bookmark database has no schema version"));
        }
        return false;
    }
    // A newer minor version is refused, so this program does not change a file whose layout it
    // does not know. The bounds also keep minor usable as an index into the steps.
    if (major != kSchemaMajor || minor > kSchemaMinor || minor < 0) {
        if (error) {
            addError(error, ErrorCustom::kCodeOperationFailed, __LINE__,
                StringFormat::format(
                    QStringLiteral("The bookmark database has the unknown version %d.%d"), major, minor));
        }
        return false;
    }
    // Entry i leads from version 1.i to 1.(i + 1). A new schema version needs a further entry here
    // along with a higher kSchemaMinor.
    const std::array<bool (XKBookmarkDataController::*)(ErrorPtr*), 3> steps
        = {&XKBookmarkDataController::alterDBV10ToV11WithError, &XKBookmarkDataController::alterDBV11ToV12WithError,
            &XKBookmarkDataController::alterDBV12ToV13WithError};
    // With 1.3 as the current version, a file at 1.1 runs entries 1 and 2, and one at 1.3 runs
    // none. The first failing step ends the open.
    for (int step = minor; step < kSchemaMinor; ++step) {
        if (!(this->*steps[static_cast<std::size_t>(step)])(error))
            return false;
    }
    return true;
}

void XKBookmarkDataController::keepFoldedWords()
{
    std::lock_guard lock(m_lock);
    // Asked before the change and again after it, because the rollback of a failed attempt takes
    // an added column away again.
    const auto hasColumn = [this] {
        return integerResultWithCommand(
                   QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbBookmark') WHERE name = ?"),
                   {BookmarkSchema::kFoldedWordColumn}, nullptr)
            > 0;
    };
    const bool hadColumn = hasColumn();
    {
        // The inner block matters: leaving it without a commit rolls the changes back, and that
        // has to happen before the column is looked up again below.
        BookmarkTransaction transaction(*this, nullptr);
        // ALTER TABLE fails on a column that exists, so it runs only when there was none. Filling
        // sets foldedWord alone and so does not fire the trigger, which watches word.
        if (transaction.isOpen() && (hadColumn || runCommand(BookmarkSchema::kAddFoldedWord, nullptr))
            && runCommand(BookmarkSchema::kFillFoldedWords, nullptr)
            && runCommand(BookmarkSchema::kCreateFoldedWordTrigger, nullptr))
            transaction.commit(nullptr);
    }
    // A column that was there before counts even if the filling failed, since the search
    // expression folds rows without a stored value itself.
    m_foldsStored = hadColumn || hasColumn();
}

// --- Bookmarks

Command XKBookmarkDataController::insertCommand(const XKBookmarkDataModel& bookmark) const
{
    // The thirteen values follow the column list. BookmarkID stands last because updateBookmark
    // binds the same values to its UPDATE, where the identifier comes last, in the WHERE.
    return {
        QStringLiteral("INSERT INTO tbBookmark (word, WordDescription, sourceLanguage, targetLanguage, ModifyTimes, "
                       "translateSourceType, searchCount, bookmarkType, rating, webContent, specialDictName, "
                       "foldedWord, BookmarkID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
        {bookmark.sourcePhrase, orEmpty(bookmark.targetPhrase), bookmark.sourceLanguage, bookmark.targetLanguage,
            bookmark.BookmarkAddTime, bookmark.translateSourceType, bookmark.searchCount, bookmark.bookmarkType,
            bookmark.rating, orEmpty(bookmark.optionString), orEmpty(bookmark.specialDictionaryName),
            folded(bookmark.sourcePhrase), bookmark.BookmarkID}};
}

Command XKBookmarkDataController::firstLetterCommand(const XKBookmarkDataModel& bookmark) const
{
    // The identifier comes first, then five index values in the order of kFirstLetterStyles, which
    // has to match the columns of kInsertFirstLetter.
    Command command {BookmarkSchema::kInsertFirstLetter, {bookmark.BookmarkID}};
    CXIndexingController& indexing = CXIndexingController::shareInstance();
    for (int style : kFirstLetterStyles)
        command.values.append(qint64(indexing.indexAliasOfString(bookmark.sourcePhrase, style)));
    return command;
}

bool XKBookmarkDataController::addBookmark(XKBookmarkDataModel& bookmark, ErrorPtr* error)
{
    if (!hasRequiredFields(bookmark))
        return false;
    // Held from the duplicate check to the insert, so that two threads using this store cannot
    // both find the phrase absent and add it twice.
    std::lock_guard lock(m_lock);
    // A duplicate returns false with the error left as it was, so false alone does not mean that
    // the database failed.
    if (!isBookmarkModelDuplicateWithBookmarkRecord(bookmark).isNull())
        return false;
    // The work is done on a copy: the caller's bookmark receives its new identifier and time only
    // once the rows are stored.
    XKBookmarkDataModel stored = bookmark;
    // Zero stands for a time not set; any other value is kept.
    if (stored.BookmarkAddTime == 0)
        stored.BookmarkAddTime = now();
    do {
        // Repeated until the identifier is free, as the column is UNIQUE and a second use would
        // fail the insert.
        stored.BookmarkID = StringAdditions::GUID();
    } while (isBookmarkIDExistInBookmark(stored.BookmarkID));
    // The bookmark and its first letters are stored together or not at all.
    if (!runInTransaction({insertCommand(stored), firstLetterCommand(stored)}, error))
        return false;
    bookmark = stored;
    return true;
}

bool XKBookmarkDataController::addBookmarkWithDictionaryPhrase(
    const XKDictionaryPhraseModel& phrase, qint64 bookmarkType)
{
    XKBookmarkDataModel bookmark = XKBookmarkDataModel::bookmarkModelFromDictionaryPhrase(phrase);
    // Set after the conversion, so the caller's type replaces whatever type the conversion gave.
    bookmark.bookmarkType = bookmarkType;
    return addBookmark(bookmark);
}

bool XKBookmarkDataController::updateBookmark(XKBookmarkDataModel& bookmark, ErrorPtr* error)
{
    if (!hasRequiredFields(bookmark))
        return false;
    {
        // The lock ends with this block, before the notification is posted, so this method does
        // not hold it while observers run.
        std::lock_guard lock(m_lock);
        // Unlike in addBookmark, the time is written straight into the caller's bookmark and stays
        // there even if the update fails.
        if (bookmark.BookmarkAddTime == 0)
            bookmark.BookmarkAddTime = now();
        // Twelve assignments and the WHERE take the insert's thirteen values, so both statements
        // must list their columns in the same order.
        const Command update {
            QStringLiteral(
                "UPDATE tbBookmark SET word = ?, WordDescription = ?, sourceLanguage = ?, targetLanguage = ?, "
                "ModifyTimes = ?, translateSourceType = ?, searchCount = ?, bookmarkType = ?, rating = ?, "
                "webContent = ?, specialDictName = ?, foldedWord = ? WHERE BookmarkID = ?;"),
            insertCommand(bookmark).values};
        if (!runInTransaction({update}, error))
            return false;
    }
    reportUpdateBookmark(bookmark);
    return true;
}

bool XKBookmarkDataController::deleteBookmark(const XKBookmarkDataModel& bookmark, ErrorPtr* error)
{
    // The notification follows only a successful deletion. The two methods below that delete by
    // identifier post none themselves.
    if (!hasRequiredFields(bookmark) || !deleteBookmarkOfBookmarkID(bookmark.BookmarkID, error))
        return false;
    reportDeleteBookmark(bookmark);
    return true;
}

bool XKBookmarkDataController::deleteBookmarkOfBookmarkID(const QString& bookmarkID, ErrorPtr* error)
{
    std::lock_guard lock(m_lock);
    const QVariantList id {bookmarkID};
    // Tag links and first letters go with the bookmark in one transaction, so a failure leaves no
    // rows pointing to a bookmark that is gone.
    return runInTransaction({{QStringLiteral("DELETE FROM tbBookmark WHERE BookmarkID = ?;"), id},
                                {QStringLiteral("DELETE FROM tbFirstLetterOfBookmark WHERE BookmarkID = ?;"), id},
                                {QStringLiteral("DELETE FROM tbTagIDOfBookmark WHERE BookmarkID = ?"), id}},
        error);
}

void XKBookmarkDataController::deleteBookmarkWithIDs(const QStringList& bookmarkIDs)
{
    std::lock_guard lock(m_lock);
    // Declared after the lock and so destroyed before it: a rollback still runs with the lock
    // held.
    BookmarkTransaction transaction(*this, nullptr);
    for (const QString& bookmarkID : bookmarkIDs) {
        // Each deletion nests its own savepoint in the outer one. If the third of three fails,
        // returning here rolls back the outer savepoint, and the first two bookmarks are restored
        // as well.
        if (!deleteBookmarkOfBookmarkID(bookmarkID))
            return;
    }
    transaction.commit(nullptr);
}

bool XKBookmarkDataController::runInTransaction(const QList<Command>& commands, ErrorPtr* error)
{
    // This method does not take the lock; its callers already hold it. An early return below
    // leaves the transaction uncommitted, and its destructor then undoes the commands that ran.
    BookmarkTransaction transaction(*this, error);
    if (!transaction.isOpen())
        return false;
    for (const Command& command : commands) {
        if (!runCommand(command.text, command.values, error))
            return false;
    }
    // If the commit itself fails, the transaction still counts as open and is rolled back on
    // return.
    return transaction.commit(error);
}

QString XKBookmarkDataController::isBookmarkModelDuplicateWithBookmarkRecord(const XKBookmarkDataModel& bookmark)
{
    if (!hasRequiredFields(bookmark))
        return QString();
    const std::optional<XKBookmarkDataModel> stored = bookmarkModelFromDictionaryPhrase(bookmark);
    // An identifier read from the file is not null even when empty, so a null result reliably
    // means that there is no duplicate.
    return stored ? stored->BookmarkID : QString();
}

bool XKBookmarkDataController::isBookmarkIDExistInBookmark(const QString& bookmarkID)
{
    return integerResult({QStringLiteral("SELECT COUNT(1) FROM tbBookmark WHERE BookmarkID = ?"), {bookmarkID}}) > 0;
}

std::optional<XKBookmarkDataModel> XKBookmarkDataController::bookmarkModelFromBookmarkID(const QString& bookmarkID)
{
    if (bookmarkID.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_lock);
    const QList<XKBookmarkDataModel> found
        = readbookmarkModelsWithSQLCommand({selectionCommandOfBookmarkWithFirstLetterTableJoin(false, false, false)
                + QStringLiteral(" WHERE tbBookmark.BookmarkID = ?"),
            {bookmarkID}});
    // BookmarkID is UNIQUE, so there is one row at most.
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

std::optional<XKBookmarkDataModel> XKBookmarkDataController::bookmarkModelFromDictionaryPhrase(
    const XKDictionaryPhraseModel& phrase, qint64)
{
    if (phrase.sourcePhrase.isNull() || phrase.sourceLanguage.isNull() || phrase.targetLanguage.isNull())
        return std::nullopt;
    // Words are compared exactly here, not by their folds, so "Apple" and "apple" are different
    // bookmarks. An empty dictionary name sets no condition and matches a bookmark of any
    // dictionary.
    const Command filter = filterCommandSourcePhrase(phrase.sourcePhrase, phrase.sourceLanguage, phrase.targetLanguage,
        phrase.translateSourceType, phrase.specialDictionaryName);
    const QList<XKBookmarkDataModel> found = readbookmarkModelsWithSQLCommand(
        joined(selectionCommandOfBookmarkWithFirstLetterTableJoin(false, false, false), filter));
    // Nothing orders the rows, so if several match, which one comes first is up to SQLite.
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QList<XKBookmarkDataModel> XKBookmarkDataController::readBookmarkModelsWithStartDate(const QDateTime& startDate,
    const QDateTime& endDate, const QString& searchString, qint64 bookmarkType, const QString& tag)
{
    std::lock_guard lock(m_lock);
    // Only a tag filter joins the links, so a bookmark with several tags is read once.
    const bool joinTags = !tag.isNull() && tag != XKBookmarkTagModel::kAll;
    return readbookmarkModelsWithSQLCommand(
        joined(selectionCommandOfBookmarkWithFirstLetterTableJoin(false, joinTags, false),
            filterCommandFromStartDate(startDate, endDate, searchString, bookmarkType, tag)));
}

qint64 XKBookmarkDataController::numberOfBookmarkmarksFromTag(const XKBookmarkTagModel* tag)
{
    // Invalid dates, a null search text and kTypeNone each switch their condition off, leaving the
    // tag alone to decide.
    return numberOfBookmarkmarksFromTag(tag, QDateTime(), QDateTime(), QString(), XKBookmarkDataModel::kTypeNone);
}

qint64 XKBookmarkDataController::numberOfBookmarkmarksFromTag(const XKBookmarkTagModel* tag, const QDateTime& startDate,
    const QDateTime& endDate, const QString& searchString, qint64 bookmarkType)
{
    if (!tag || tag->tag.isEmpty())
        return 0;
    std::lock_guard lock(m_lock);
    // Joined under the same rule as in readBookmarkModelsWithStartDate, so that a count agrees
    // with the list it belongs to.
    const bool joinTags = tag->tag != XKBookmarkTagModel::kAll;
    const qint64 count = integerResult(joined(selectionCommandOfBookmarkWithFirstLetterTableJoin(false, joinTags, true),
        filterCommandFromStartDate(startDate, endDate, searchString, bookmarkType, tag->tag)));
    // A negative result is reported as zero, so callers can use the count as it is.
    return count < 1 ? 0 : count;
}

QStringList XKBookmarkDataController::bookmarkTimeSectionTitles()
{
    std::lock_guard lock(m_lock);
    // Days are taken in the local time of each bookmark's own moment, so a change of summer time
    // between then and now moves no bookmark to another day.
    QStringList titles;
    // A stored time of 0 falls on 2000-12-31 or 2001-01-01, depending on the time zone. Starting
    // at 2 January leaves it out in all of them.
    const QDate firstDay(2001, 1, 2);
    for (const QVariant& time :
        columnValues({QStringLiteral("SELECT DISTINCT ModifyTimes FROM tbBookmark ORDER BY ModifyTimes DESC"), {}})) {
        // Back from seconds since 2001 to Unix milliseconds: 86400 becomes 978393600000.
        const QDateTime moment
            = QDateTime::fromMSecsSinceEpoch(qint64((time.toDouble() + kReferenceDateOffset) * 1000.0)).toLocalTime();
        if (moment.date() < firstDay)
            continue;
        const QString title = DateFormat::stringWithFormat(moment, QStringLiteral("yyyy/MM/dd"));
        // Times come newest first, so bookmarks of one day are neighbours and comparing with the
        // last title is enough to list a day once.
        if (titles.isEmpty() || titles.last() != title)
            titles.append(title);
    }
    return titles;
}

QString XKBookmarkDataController::selectionCommandOfBookmarkWithFirstLetterTableJoin(
    bool firstLetterTableJoin, bool tagIDOfBookmarkTableJoin, bool isCountSelectionCommand)
{
    // Columns of joined tables are appended after the bookmark's own, so the positions the reader
    // uses stay the same with any join.
    QString columns = isCountSelectionCommand ? QStringLiteral("COUNT(*)") : kBookmarkColumns;
    if (!isCountSelectionCommand && tagIDOfBookmarkTableJoin)
        columns += QStringLiteral(",tbTagIDOfBookmark.BookmarkID, tbTagIDOfBookmark.TagID");
    if (!isCountSelectionCommand && firstLetterTableJoin) {
        columns += QStringLiteral(
            ",tbFirstLetterOfBookmark.BookmarkID, tbFirstLetterOfBookmark.English, tbFirstLetterOfBookmark.Zuyin, "
            "tbFirstLetterOfBookmark.Hanpin, tbFirstLetterOfBookmark.Hiragana, tbFirstLetterOfBookmark.Hangul");
    }
    // A count drops the extra columns but keeps the joins, since the filter may name their tables.
    // LEFT JOIN keeps bookmarks without a matching row, and it repeats a bookmark for each tag
    // link it has.
    QStringList joins;
    if (firstLetterTableJoin) {
        joins.append(QStringLiteral(
            "LEFT JOIN tbFirstLetterOfBookmark ON tbBookmark.BookmarkID = tbFirstLetterOfBookmark.BookmarkID"));
    }
    if (tagIDOfBookmarkTableJoin)
        joins.append(
            QStringLiteral("LEFT JOIN tbTagIDOfBookmark ON tbBookmark.BookmarkID = tbTagIDOfBookmark.BookmarkID"));
    return QStringLiteral("SELECT %1 FROM tbBookmark %2").arg(columns, joins.join(u' '));
}

Command XKBookmarkDataController::filterCommandFromStartDate(const QDateTime& startDate, const QDateTime& endDate,
    const QString& searchString, qint64 bookmarkType, const QString& tag)
{
    Command filter;
    // Both dates are needed; one alone sets no limit. BETWEEN includes both ends.
    if (startDate.isValid() && endDate.isValid()) {
        appendClause(filter, QStringLiteral("tbBookmark.ModifyTimes BETWEEN ? AND ?"),
            {secondsSinceReferenceDate(startDate), secondsSinceReferenceDate(endDate)});
    }
    if (bookmarkType != XKBookmarkDataModel::kTypeNone)
        appendClause(filter, QStringLiteral("tbBookmark.bookmarkType = ?"), {bookmarkType});
    if (!tag.isNull()) {
        const qint64 tagID = tagIDFromTag(tag);
        // A negative identifier adds no condition. The clause names tbTagIDOfBookmark, so it works
        // only with a selection that joined that table.
        if (tagID >= 0)
            appendClause(filter, QStringLiteral("tbTagIDOfBookmark.TagID = ?"), {tagID});
    }
    if (!searchString.isEmpty()) {
        // The search text gets the same fold as the words, then its wildcards are escaped, so a
        // "%" typed by the user matches only a percent sign.
        const QString pattern = likeLiteral(folded(searchString));
        // Without the column the statement must not name it, or it could not be prepared; the word
        // is then folded row by row.
        const QString clause = (m_foldsStored ? BookmarkSchema::kFoldedWord : BookmarkSchema::kFoldOfWord)
            + QStringLiteral(" LIKE ? ESCAPE '\\'");
        // For words the text must be the beginning: "Ca" gives "ca%", which finds "Cat" but not
        // "Scar". For sentences "%ca%" finds both. Any other type adds no condition for the text.
        if (bookmarkType == XKBookmarkDataModel::kTypeWord)
            appendClause(filter, clause, {pattern + u'%'});
        else if (bookmarkType == XKBookmarkDataModel::kTypeSentence)
            appendClause(filter, clause, {u'%' + pattern + u'%'});
    }
    return filter;
}

Command XKBookmarkDataController::filterCommandSourcePhrase(const QString& sourcePhrase, const QString& sourceLanguage,
    const QString& targetLanguage, qint64 translateSource, const QString& specialDictName)
{
    Command filter;
    // Empty strings set no condition. With none of the values given, the filter is empty and
    // matches every bookmark.
    if (!sourcePhrase.isEmpty())
        appendClause(filter, QStringLiteral("tbBookmark.word = ?"), {sourcePhrase});
    if (!sourceLanguage.isEmpty())
        appendClause(filter, QStringLiteral("tbBookmark.sourceLanguage = ?"), {sourceLanguage});
    if (!targetLanguage.isEmpty())
        appendClause(filter, QStringLiteral("tbBookmark.targetLanguage = ?"), {targetLanguage});
    // Zero is a source like any other; only a negative number means any source.
    if (translateSource >= 0)
        appendClause(filter, QStringLiteral("tbBookmark.translateSourceType = ?"), {translateSource});
    if (!specialDictName.isEmpty())
        appendClause(filter, QStringLiteral("tbBookmark.specialDictName = ?"), {specialDictName});
    return filter;
}

void XKBookmarkDataController::reportDeleteBookmark(const XKBookmarkDataModel& bookmark)
{
    // The model travels by value inside the variant, so observers can still read the bookmark
    // after its row is gone.
    NotificationCenter::defaultCenter().postNotificationName(kBookmarkDeleteNotification, QVariant::fromValue(this),
        {{kNotificationUserInfoKeyBookmarkModel, QVariant::fromValue(bookmark)}});
}

void XKBookmarkDataController::reportUpdateBookmark(const XKBookmarkDataModel& bookmark)
{
    NotificationCenter::defaultCenter().postNotificationName(kBookmarkUpdateNotification, QVariant::fromValue(this),
        {{kNotificationUserInfoKeyBookmarkModel, QVariant::fromValue(bookmark)}});
}

// --- Reading

QList<XKBookmarkDataModel> XKBookmarkDataController::readbookmarkModelsWithSQLCommand(const Command& command)
{
    // Held until the statement is finalized, so no other caller that takes the lock uses the
    // connection between two rows.
    std::lock_guard lock(m_lock);
    QList<XKBookmarkDataModel> bookmarks;
    sqlite3_stmt* statement = prepareCommand(command.text, command.values, nullptr);
    // A statement that cannot be prepared gives an empty list, which the caller cannot tell from a
    // search without matches.
    if (!statement)
        return bookmarks;
    // The loop ends on an error just as at the end of the rows; what was read until then is
    // returned.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        XKBookmarkDataModel bookmark;
        // The positions are those of kBookmarkColumns; columns of joined tables, from 12 on, are
        // not read.
        bookmark.BookmarkID = textOrEmpty(statement, 0);
        bookmark.sourcePhrase = textOrEmpty(statement, 1);
        bookmark.targetPhrase = textOrEmpty(statement, 2);
        bookmark.sourceLanguage = textOrEmpty(statement, 3);
        bookmark.targetLanguage = textOrEmpty(statement, 4);
        bookmark.BookmarkAddTime = doubleFromStatement(statement, 5);
        bookmark.translateSourceType = integerFromStatement(statement, 6);
        bookmark.searchCount = integerFromStatement(statement, 7);
        bookmark.bookmarkType = integerFromStatement(statement, 8);
        bookmark.rating = integerFromStatement(statement, 9);
        bookmark.optionString = textOrEmpty(statement, 10);
        bookmark.specialDictionaryName = textOrEmpty(statement, 11);
        bookmarks.append(bookmark);
    }
    // Nothing leaves the loop early, so each prepared statement reaches this point and is
    // released.
    sqlite3_finalize(statement);
    return bookmarks;
}

QVariantList XKBookmarkDataController::columnValues(const Command& command)
{
    std::lock_guard lock(m_lock);
    QVariantList values;
    sqlite3_stmt* statement = prepareCommand(command.text, command.values, nullptr);
    if (!statement)
        return values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The type is that of the value in this row, not the column's declaration, so one list may
        // mix types.
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_INTEGER:
            values.append(qint64(sqlite3_column_int64(statement, 0)));
            break;
        case SQLITE_FLOAT:
            values.append(sqlite3_column_double(statement, 0));
            break;
        case SQLITE_NULL:
            // An invalid variant keeps the place of a NULL, so the list has one entry for each row
            // read.
            values.append(QVariant());
            break;
        default:
            values.append(stringFromStatement(statement, 0));
            break;
        }
    }
    sqlite3_finalize(statement);
    return values;
}

qint64 XKBookmarkDataController::integerResult(const Command& command)
{
    std::lock_guard lock(m_lock);
    // Errors are not passed on, so callers have only the returned number to judge by.
    return integerResultWithCommand(command.text, command.values, nullptr);
}
