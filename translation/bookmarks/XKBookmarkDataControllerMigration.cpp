// The bookmark database's schema history: the steps from version 1.0 to 1.1, 1.1 to 1.2 and 1.2 to
// 1.3, each in one transaction with its version row, and the tag-identifier texts of version 1.2.

#include "translation/bookmarks/XKBookmarkDataController.h"

#include "foundation/text/StringAdditions.h"
#include "platform/core/StringFormat.h"
#include "translation/bookmarks/BookmarkTransaction.h"

#include <sqlite3.h>

using BookmarkSchema::Command;

namespace {

// The 1.2 tag text that every bookmark coming from 1.1 is stored with. The next step reads it back
// through arrayOfTagIDFromV12TagIDString, which turns it into the single tag 0.
const QString kUnfiledTagIDString = QStringLiteral(",0,");

} // namespace

// Runs as a chain that stops at the first failure: open the transaction, run the body, write the
// version row, commit. The version row is written inside the same transaction as the table
// changes, so the stored version can't disagree with the tables. A step that stops early never
// reaches commit. The lock is declared before the transaction and so is released after it has
// ended; it is recursive, which lets the body call methods that lock again.
bool XKBookmarkDataController::runMigrationStep(int minor, const std::function<bool(ErrorPtr*)>& body, ErrorPtr* error)
{
    std::lock_guard lock(m_lock);
    BookmarkTransaction transaction(*this, error);
    return transaction.isOpen() && body(error) && setVersionMajor(kSchemaMajor, minor, error)
        && transaction.commit(error);
}

bool XKBookmarkDataController::alterDBV10ToV11WithError(ErrorPtr* error)
{
    return runMigrationStep(
        1,
        [this](ErrorPtr* slot) {
            // Rows already in the table read 0 for the new column through its default, so no
            // separate update is needed. The step to 1.2 selects this column and therefore needs
            // this one to have run.
            return runCommand(
                QStringLiteral("ALTER TABLE tbBookMarker ADD translateSourceType INTEGER DEFAULT (0)"), slot);
        },
        error);
}

bool XKBookmarkDataController::alterDBV11ToV12WithError(ErrorPtr* error)
{
    return runMigrationStep(
        2,
        [this](ErrorPtr* slot) {
            // The old and new bookmark tables exist side by side until the copy is done, so the
            // new ones must come first and the DROP statements last.
            if (!runCommand(BookmarkSchema::kCreateBookmarkV12, slot)
                || !runCommand(BookmarkSchema::kCreateFirstLetter, slot))
                return false;
            std::optional<QList<XKBookmarkDataModel>> bookmarks = loadV11BookmarksWithError(slot);
            // The test is for a list being present, not for it having rows: an empty 1.1 table
            // gives an empty list and the step goes on. The two reserved tags take order 0 and 1,
            // which is why the first user tag later gets order 2.
            return bookmarks && addV11BookmarksToDB(std::move(*bookmarks), slot)
                && runCommand(QStringLiteral("DROP TABLE tbBookMarker"), slot)
                && runCommand(QStringLiteral("DROP TABLE tbBookMarkFirstLetter"), slot)
                && runCommand(BookmarkSchema::kCreateTags, slot)
                && runCommand(
                    BookmarkSchema::kInsertTag, {XKBookmarkTagModel::kAllTagID, XKBookmarkTagModel::kAll, 0}, slot)
                && runCommand(BookmarkSchema::kInsertTag,
                    {XKBookmarkTagModel::kUnfiledTagID, XKBookmarkTagModel::kUnfiled, 1}, slot);
        },
        error);
}

bool XKBookmarkDataController::alterDBV12ToV13WithError(ErrorPtr* error)
{
    return runMigrationStep(
        3,
        [this](ErrorPtr* slot) {
            // The link table has to exist before the conversion, which inserts one row into it for
            // each bookmark and tag.
            if (!runCommand(BookmarkSchema::kCreateTagLinks, slot) || !convertTagOfBookmarkFromV12toV13WithError(slot))
                return false;
            // A 1.2 table that already counts searches keeps its column.
            const qint64 hasSearchCount = integerResultWithCommand(
                QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbBookmark') WHERE name = 'SearchCount' "
                               "COLLATE NOCASE"),
                slot);
            // A count can't be negative, so a negative result means the query itself failed and
            // the step must not go on.
            if (hasSearchCount < 0)
                return false;
            // SQLite refuses to add a column that is already there, and that error would undo the
            // whole step. Column names ignore case in SQLite, hence the NOCASE comparison above.
            return hasSearchCount > 0
                || runCommand(QStringLiteral("ALTER TABLE tbBookmark ADD SearchCount INTEGER DEFAULT (0)"), slot);
        },
        error);
}

// An empty list means an empty table, while no value means a failed read. The numbers passed to
// the column reads follow the order of the SELECT list, so the two must change together.
// Identifier and type are left for addV11BookmarksToDB to fill in.
std::optional<QList<XKBookmarkDataModel>> XKBookmarkDataController::loadV11BookmarksWithError(ErrorPtr* error)
{
    std::lock_guard lock(m_lock);
    sqlite3_stmt* statement = prepareCommand(QStringLiteral("SELECT word, WordDescription, sourceLanguage, "
                                                            "targetLanguage, ModifyTimes, translateSourceType FROM "
                                                            "tbBookMarker;"),
        {}, error);
    if (!statement)
        return std::nullopt;
    QList<XKBookmarkDataModel> bookmarks;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        XKBookmarkDataModel bookmark;
        bookmark.sourcePhrase = stringFromStatement(statement, 0);
        bookmark.targetPhrase = stringFromStatement(statement, 1);
        bookmark.sourceLanguage = stringFromStatement(statement, 2);
        bookmark.targetLanguage = stringFromStatement(statement, 3);
        bookmark.BookmarkAddTime = doubleFromStatement(statement, 4);
        bookmark.translateSourceType = sqlite3_column_int64(statement, 5);
        bookmarks.append(bookmark);
    }
    // Only SQLITE_DONE proves that all rows were read. A partial list must not be returned,
    // because the caller drops the old table after copying it.
    if (code != SQLITE_DONE) {
        if (error)
            addSQLiteError(error, code, __LINE__);
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    sqlite3_finalize(statement);
    return bookmarks;
}

// Works on its own copy of the list and needs the 1.2 tables in place. It opens no transaction: on
// a failed insert it returns at once and relies on the migration step to undo the rows already
// written.
bool XKBookmarkDataController::addV11BookmarksToDB(QList<XKBookmarkDataModel> bookmarks, ErrorPtr* error)
{
    std::lock_guard lock(m_lock);
    for (XKBookmarkDataModel& bookmark : bookmarks) {
        bookmark.bookmarkType = XKBookmarkDataModel::kTypeWord;
        // Draws again until the identifier is free. Rows inserted earlier in this loop are already
        // visible on the same connection, so they count as taken too.
        do {
            bookmark.BookmarkID = StringAdditions::GUID();
        } while (isBookmarkIDExistInBookmark(bookmark.BookmarkID));
        // Names the 1.2 columns itself, including TagID, which the step to 1.3 reads. The twelve
        // columns, placeholders and values must keep the same order; optionString, for example,
        // goes into webContent.
        const Command insert {
            QStringLiteral(
                "INSERT INTO tbBookmark (word, WordDescription, sourceLanguage, targetLanguage, ModifyTimes, "
                "translateSourceType, bookmarkType, rating, webContent, specialDictName, BookmarkID, TagID) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
            {bookmark.sourcePhrase, bookmark.targetPhrase, bookmark.sourceLanguage, bookmark.targetLanguage,
                bookmark.BookmarkAddTime, bookmark.translateSourceType, bookmark.bookmarkType, bookmark.rating,
                bookmark.optionString, bookmark.specialDictionaryName, bookmark.BookmarkID, kUnfiledTagIDString}};
        const Command firstLetter = firstLetterCommand(bookmark);
        if (!runCommand(insert.text, insert.values, error) || !runCommand(firstLetter.text, firstLetter.values, error))
            return false;
    }
    return true;
}

// Maps each bookmark identifier to its tag text. No value means that a query failed, not that
// there are no bookmarks.
std::optional<QMap<QString, QString>> XKBookmarkDataController::loadV12TagIDStringOfBookmark(ErrorPtr* error)
{
    std::lock_guard lock(m_lock);
    // A 1.2 table without tag texts files every bookmark under "Unfiled".
    const qint64 hasTagID = integerResultWithCommand(
        QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbBookmark') WHERE name = 'TagID' COLLATE NOCASE"),
        error);
    if (hasTagID < 0)
        return std::nullopt;
    // Selecting NULL in place of the missing column keeps two result columns, so one loop serves
    // both table shapes. An empty text later becomes tag 0.
    sqlite3_stmt* statement = prepareCommand(hasTagID > 0 ? QStringLiteral("SELECT BookmarkID, TagID FROM tbBookmark")
                                                          : QStringLiteral("SELECT BookmarkID, NULL FROM tbBookmark"),
        {}, error);
    if (!statement)
        return std::nullopt;
    QMap<QString, QString> tagIDStrings;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        tagIDStrings.insert(stringFromStatement(statement, 0), stringFromStatement(statement, 1));
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        if (error)
            addSQLiteError(error, code, __LINE__);
        return std::nullopt;
    }
    return tagIDStrings;
}

// Reads all texts before the first insert. Each bookmark ends with at least one link, because the
// parsed list is never empty, and a repeated number such as ",2,2," gives one link, because
// addTagIDToBookmarkID skips links that exist.
bool XKBookmarkDataController::convertTagOfBookmarkFromV12toV13WithError(ErrorPtr* error)
{
    std::lock_guard lock(m_lock);
    const std::optional<QMap<QString, QString>> tagIDStrings = loadV12TagIDStringOfBookmark(error);
    if (!tagIDStrings)
        return false;
    for (auto it = tagIDStrings->cbegin(); it != tagIDStrings->cend(); ++it) {
        for (qint64 tagID : arrayOfTagIDFromV12TagIDString(it.value())) {
            if (!addTagIDToBookmarkID(tagID, it.key(), error))
                return false;
        }
    }
    return true;
}

// For ",1,3," the pieces are "", "1", "3" and "", read as 0, 1, 3 and 0, which leaves 1 and 3. The
// empty pieces at the ends parse as 0 and drop out together with a real 0. ",0,", ",-1," and an
// empty text leave nothing, so the answer is tag 0 alone.
QList<qint64> XKBookmarkDataController::arrayOfTagIDFromV12TagIDString(const QString& tagIDString)
{
    QList<qint64> tagIDs;
    for (const QString& piece : tagIDString.split(u',')) {
        const qint64 tagID = piece.toLongLong();
        if (tagID != XKBookmarkTagModel::kAllTagID && tagID != XKBookmarkTagModel::kUnfiledTagID)
            tagIDs.append(tagID);
    }
    if (tagIDs.isEmpty())
        tagIDs.append(XKBookmarkTagModel::kUnfiledTagID);
    return tagIDs;
}

// With "Work" stored as tag 3, "Work,Unfiled" becomes ",3,0,". The commas at both ends are part of
// the 1.2 form.
QString XKBookmarkDataController::tagIDStringFromTagString(const QString& tagString)
{
    QStringList ids;
    for (const QString& tag : tagString.split(u',', Qt::SkipEmptyParts))
        ids.append(StringFormat::format(QStringLiteral("%ld"), tagIDFromTag(tag)));
    return StringFormat::format(QStringLiteral("%@%@%@"), QStringLiteral(","), ids.join(u','), QStringLiteral(","));
}

// The way back: ",3,0," becomes "Work,Unfiled", without commas at the ends. Splitting works only
// because tag names hold no comma, a rule that checkTagString keeps.
QString XKBookmarkDataController::tagStringFromTagIDString(const QString& tagIDString)
{
    // An identifier without a tag row has no text and is left out.
    QStringList tags;
    for (const QString& piece : tagIDString.split(u',', Qt::SkipEmptyParts)) {
        const QString tag = tagFromTagID(piece.toLongLong());
        if (!tag.isNull())
            tags.append(tag);
    }
    return tags.join(u',');
}

// Compares whole pieces as text, so removing 1 from ",1,11," gives ",11," and leaves 11 alone.
// Each kept piece brings its leading comma; the closing one is added at the end.
QString XKBookmarkDataController::removeTagID(qint64 tagID, const QString& fromTagIDString)
{
    const QString removed = StringFormat::format(QStringLiteral("%ld"), tagID);
    QString rebuilt;
    for (const QString& piece : fromTagIDString.split(u',', Qt::SkipEmptyParts)) {
        if (piece != removed)
            rebuilt += u',' + piece;
    }
    // When the last tag goes, the text falls back to tag 0: removing 3 from ",3," gives ",0,".
    if (rebuilt.isEmpty())
        return StringFormat::format(QStringLiteral("%@0%@"), QStringLiteral(","), QStringLiteral(","));
    return rebuilt + u',';
}
