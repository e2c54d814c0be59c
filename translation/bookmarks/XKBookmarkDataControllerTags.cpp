// The bookmark store's tags and the links between tags and bookmarks.

#include "translation/bookmarks/XKBookmarkDataController.h"

#include "translation/bookmarks/BookmarkTransaction.h"

#include <sqlite3.h>

using BookmarkSchema::Command;

// The reserved names are answered before the database is asked, so they need no row. NSNotFound is
// the largest 64-bit integer, not a negative number; callers must compare with it before using the
// result as an identifier.
qint64 XKBookmarkDataController::tagIDFromTag(const QString& tag)
{
    if (tag.isNull())
        return NSNotFound;
    if (tag == XKBookmarkTagModel::kAll)
        return XKBookmarkTagModel::kAllTagID;
    if (tag == XKBookmarkTagModel::kUnfiled)
        return XKBookmarkTagModel::kUnfiledTagID;
    const QVariantList ids = columnValues({QStringLiteral("SELECT TagID FROM tbBookmarkTags WHERE Tag = ?"), {tag}});
    return ids.isEmpty() ? NSNotFound : ids.first().toLongLong();
}

// A null string means that no row has this identifier. Callers test isNull, so an empty text in a
// row still counts as found.
QString XKBookmarkDataController::tagFromTagID(qint64 tagID)
{
    if (tagID == XKBookmarkTagModel::kUnfiledTagID)
        return XKBookmarkTagModel::kUnfiled;
    if (tagID == XKBookmarkTagModel::kAllTagID)
        return XKBookmarkTagModel::kAll;
    const QVariantList tags = columnValues({QStringLiteral("SELECT Tag FROM tbBookmarkTags WHERE TagID = ?"), {tagID}});
    return tags.isEmpty() ? QString() : tags.first().toString();
}

// There is no result to check: success shows in the record, which is overwritten only after the
// insert worked. A caller passes NSNotFound as the identifier and sees failure when it is still
// there.
void XKBookmarkDataController::addBookmarkTagModel(XKBookmarkTagModel& tag)
{
    if (tag.tag.isEmpty() || tag.tagID == XKBookmarkTagModel::kAllTagID
        || tag.tagID == XKBookmarkTagModel::kUnfiledTagID)
        return;
    std::lock_guard lock(m_lock);
    // The lock is held from here through the insert, so two threads can't be given the same
    // number. The reserved row 0 keeps the maximum at 0 or more, and a negative answer ends the
    // call.
    const qint64 largest = integerResult({QStringLiteral("SELECT max(TagID) FROM tbBookmarkTags"), {}});
    if (largest < 0)
        return;
    // With 4 as the largest identifier, the new tag gets identifier 5 and order 6. With only the
    // reserved rows it gets 1 and 2, right behind their orders 0 and 1.
    const XKBookmarkTagModel stored {tag.tag, largest + 1, largest + 2, tag.bookmarkCountOfTag};
    if (runCommand(BookmarkSchema::kInsertTag, {stored.tagID, stored.tag, stored.orderIndex}, nullptr))
        tag = stored;
}

// The row is found by identifier, and links hold identifiers too, so a renamed tag keeps its
// bookmarks. An identifier without a row changes nothing.
void XKBookmarkDataController::updateBookmarkTagModel(const XKBookmarkTagModel& tag)
{
    if (tag.tag.isEmpty())
        return;
    std::lock_guard lock(m_lock);
    runCommand(QStringLiteral("UPDATE tbBookmarkTags SET Tag = ?, OrderIndex = ? WHERE TagID = ?"),
        {tag.tag, tag.orderIndex, tag.tagID}, nullptr);
}

// Text and identifier must belong to the same stored tag: the text selects the bookmarks, the
// identifier names the links and the row to delete. Links have to go with the tag because
// addBookmarkTagModel hands out the largest identifier + 1, so a deleted largest number is used
// again and a leftover link would join the new tag.
void XKBookmarkDataController::deleteBookmarkTagModel(const XKBookmarkTagModel& tag)
{
    if (tag.tag.isEmpty() || tag.tagID == XKBookmarkTagModel::kAllTagID
        || tag.tagID == XKBookmarkTagModel::kUnfiledTagID)
        return;
    std::lock_guard lock(m_lock);
    BookmarkTransaction transaction(*this, nullptr);
    // The list is read in full before the first link is removed. Each deleteTagID opens its own
    // transaction, which runs as a savepoint inside this one.
    for (const XKBookmarkDataModel& bookmark :
        readBookmarkModelsWithStartDate(QDateTime(), QDateTime(), QString(), XKBookmarkDataModel::kTypeNone, tag.tag))
        deleteTagID(tag.tagID, bookmark);
    // Commits only when the tag row was deleted; otherwise the links removed above are restored.
    if (runCommand(QStringLiteral("DELETE FROM tbBookmarkTags WHERE TagID = ?"), {tag.tagID}, nullptr))
        transaction.commit(nullptr);
}

XKBookmarkTagModel XKBookmarkDataController::bookmarkTagModelFromTagString(const QString& tag)
{
    std::lock_guard lock(m_lock);
    XKBookmarkTagModel found;
    sqlite3_stmt* statement = prepareCommand(
        QStringLiteral("SELECT TagID, Tag, OrderIndex FROM tbBookmarkTags WHERE Tag = ?"), {tag}, nullptr);
    if (!statement)
        return found;
    bool matched = false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        found = {stringFromStatement(statement, 1), sqlite3_column_int64(statement, 0),
            sqlite3_column_int64(statement, 2), 0};
        matched = true;
    }
    sqlite3_finalize(statement);
    // The count needs a query of its own, so it runs after the first statement is finalized, and
    // only for a tag that was found.
    if (matched)
        found.bookmarkCountOfTag = numberOfBookmarkmarksFromTag(&found);
    return found;
}

QList<XKBookmarkTagModel> XKBookmarkDataController::bookmarkTagModelsList()
{
    return bookmarkTagModelsListWithStartDate(QDateTime(), QDateTime());
}

QList<XKBookmarkTagModel> XKBookmarkDataController::bookmarkTagModelsListWithStartDate(
    const QDateTime& startDate, const QDateTime& endDate)
{
    std::lock_guard lock(m_lock);
    // Only the dates are limited here. The command's values are bound in the order of its
    // placeholders, which all sit where %1 stands.
    const Command dates
        = filterCommandFromStartDate(startDate, endDate, QString(), XKBookmarkDataModel::kTypeNone, QString());
    // The date filter sits inside the subquery: applied outside, it would drop tags that have no
    // bookmark in the range. COUNT on the joined BookmarkID skips NULL, so such a tag shows 0,
    // where COUNT(*) would show 1. A bookmark with two tags counts once under each.
    const QString query = QStringLiteral(
        "SELECT tbBookmarkTags.TagID, tbBookmarkTags.Tag, tbBookmarkTags.OrderIndex, "
        "COUNT(BookmarkWithTagID.BookmarkID) AS 'BookmarkCountOfTag' FROM tbBookmarkTags LEFT JOIN ( SELECT "
        "tbBookmark.BookmarkID, tbBookmark.ModifyTimes, tbTagIDOfBookmark.TagID FROM tbBookmark LEFT JOIN "
        "tbTagIDOfBookmark ON tbBookmark.BookmarkID = tbTagIDOfBookmark.BookmarkID %1 ) AS 'BookmarkWithTagID' ON "
        "tbBookmarkTags.TagID = BookmarkWithTagID.TagID GROUP BY tbBookmarkTags.TagID ORDER BY "
        "tbBookmarkTags.OrderIndex "
        "ASC")
                              .arg(dates.text);
    QList<XKBookmarkTagModel> tags;
    sqlite3_stmt* statement = prepareCommand(query, dates.values, nullptr);
    if (!statement)
        return tags;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        tags.append({stringFromStatement(statement, 1), sqlite3_column_int64(statement, 0),
            sqlite3_column_int64(statement, 2), sqlite3_column_int64(statement, 3)});
    }
    sqlite3_finalize(statement);
    for (XKBookmarkTagModel& tag : tags) {
        // No link is ever stored for "All", so the join can't count it. It gets a separate count
        // over the bookmarks themselves, in which a bookmark with two tags counts once.
        if (tag.tagID == XKBookmarkTagModel::kAllTagID) {
            tag.bookmarkCountOfTag
                = numberOfBookmarkmarksFromTag(&tag, startDate, endDate, QString(), XKBookmarkDataModel::kTypeNone);
        }
    }
    return tags;
}

// Counts rows, so the reserved tags stored in the table are included. A negative answer from a
// failed query becomes 0.
qint64 XKBookmarkDataController::numberOfBookmarkTags()
{
    const qint64 count = integerResult({QStringLiteral("SELECT COUNT(*) FROM tbBookmarkTags"), {}});
    return count < 1 ? 0 : count;
}

// The first rule that fits decides the answer: a text of 50 characters with a comma is hasComma,
// not tooLong. Commas are refused because tag lists are joined and split at them.
BookmarkTagCheckResult XKBookmarkDataController::checkTagString(const QString& tag)
{
    if (tag.trimmed().isEmpty())
        return BookmarkTagCheckResult::empty;
    if (tag.contains(u','))
        return BookmarkTagCheckResult::hasComma;
    // Has to come before the lookup: tagIDFromTag finds the reserved names as well and would make
    // the answer "exists".
    if (XKBookmarkTagModel::isTagStringPreservedWord(tag))
        return BookmarkTagCheckResult::reserved;
    if (tagIDFromTag(tag) != NSNotFound)
        return BookmarkTagCheckResult::exists;
    // The size is in UTF-16 units: 40 pass and 41 don't, and a character outside the basic plane,
    // such as many emoji, counts as two.
    if (tag.size() > kMaxTagLength)
        return BookmarkTagCheckResult::tooLong;
    return BookmarkTagCheckResult::acceptable;
}

// Without a tag list nothing happens, and the bookmark isn't added either; an empty list adds it
// without linking a tag here. The bookmark is a copy, so the identifier that addBookmark fills in
// serves the links below and doesn't reach the caller.
void XKBookmarkDataController::importBookmark(XKBookmarkDataModel bookmark, const std::optional<QStringList>& tagArray)
{
    if (!tagArray)
        return;
    addBookmark(bookmark);
    for (const QString& text : *tagArray) {
        const QString tag = XKBookmarkTagModel::isTagStringPreservedWord(text) ? XKBookmarkTagModel::kUnfiled : text;
        qint64 tagID = tagIDFromTag(tag);
        if (tagID == NSNotFound) {
            // NSNotFound gets past the check for reserved identifiers and doubles as the failure
            // mark. If the tag can't be stored, only this tag is skipped and the rest of the list
            // goes on.
            XKBookmarkTagModel created {tag, NSNotFound, 0, 0};
            addBookmarkTagModel(created);
            if (created.tagID == NSNotFound)
                continue;
            tagID = created.tagID;
        }
        // Passes the whole record, not its identifier, so that for a duplicate the tag goes to the
        // bookmark already stored.
        addTagID(tagID, bookmark);
    }
}

// --- Links as stored

bool XKBookmarkDataController::addTagIDToBookmarkID(qint64 tagID, const QString& bookmarkID, ErrorPtr* error)
{
    std::lock_guard lock(m_lock);
    // True also means that there was nothing to do. "All" needs its own test because
    // isExistedTagID answers false for it. Check and insert share one lock, so two threads can't
    // both store the same link.
    if (tagID == XKBookmarkTagModel::kAllTagID || isExistedTagID(tagID, bookmarkID))
        return true;
    return runCommand(
        QStringLiteral("INSERT INTO tbTagIDOfBookmark(TagID, BookmarkID) VALUES(?, ?)"), {tagID, bookmarkID}, error);
}

// A failed count is not above 0 and so reads as "not linked".
bool XKBookmarkDataController::isExistedTagID(qint64 tagID, const QString& ofBookmarkID)
{
    if (tagID == XKBookmarkTagModel::kAllTagID)
        return false;
    return integerResult({QStringLiteral("SELECT COUNT(*) FROM tbTagIDOfBookmark WHERE TagID = ? AND BookmarkID = ?"),
               {tagID, ofBookmarkID}})
        > 0;
}

// The query sets no order, so callers must not rely on the sequence of the tags.
QList<qint64> XKBookmarkDataController::tagIDListOfBookmarkID(const QString& bookmarkID)
{
    QList<qint64> ids;
    for (const QVariant& id :
        columnValues({QStringLiteral("SELECT TagID FROM tbTagIDOfBookmark WHERE BookmarkID = ?"), {bookmarkID}}))
        ids.append(id.toLongLong());
    return ids;
}

QStringList XKBookmarkDataController::tagListOfBookmark(const XKBookmarkDataModel& bookmark)
{
    // A link whose tag row is gone has no text and is left out.
    QStringList tags;
    for (qint64 tagID : tagIDListOfBookmarkID(bookmark.BookmarkID)) {
        const QString tag = tagFromTagID(tagID);
        if (!tag.isNull())
            tags.append(tag);
    }
    return tags;
}

// Can leave a bookmark without any link; the methods that keep "Unfiled" right call this and then
// restore the rule themselves. Deleting a link that isn't there changes nothing.
void XKBookmarkDataController::deleteTagIDOfBookmarkID(qint64 tagID, const QString& bookmarkID)
{
    std::lock_guard lock(m_lock);
    runCommand(QStringLiteral("DELETE FROM tbTagIDOfBookmark WHERE BookmarkID = ? AND TagID = ?"), {bookmarkID, tagID},
        nullptr);
}

void XKBookmarkDataController::deleteAllTagIDOfBookmarkID(const QString& bookmarkID)
{
    std::lock_guard lock(m_lock);
    runCommand(QStringLiteral("DELETE FROM tbTagIDOfBookmark WHERE BookmarkID = ?"), {bookmarkID}, nullptr);
}

// All bookmarks change in one transaction, so the moment between removing the old links and adding
// the new ones is never committed. The tags are stored as given: a list with 0 and 3 links both.
void XKBookmarkDataController::updateTagIDs(const QList<qint64>& tagIDs, const QStringList& withBookmarkIDs)
{
    std::lock_guard lock(m_lock);
    BookmarkTransaction transaction(*this, nullptr);
    for (const QString& bookmarkID : withBookmarkIDs) {
        deleteAllTagIDOfBookmarkID(bookmarkID);
        for (qint64 tagID : tagIDs)
            addTagIDToBookmarkID(tagID, bookmarkID);
        // Reads the links back instead of testing the argument, because a list holding only -1
        // isn't empty and still links nothing.
        if (tagIDListOfBookmarkID(bookmarkID).isEmpty())
            addTagIDToBookmarkID(XKBookmarkTagModel::kUnfiledTagID, bookmarkID);
    }
    transaction.commit(nullptr);
}

// --- Links that keep "Unfiled" right

void XKBookmarkDataController::addTagID(qint64 tagID, const XKBookmarkDataModel& toBookmark)
{
    // The record may describe a bookmark that is already stored under another identifier; the
    // stored one wins, so the link points to an existing row.
    const QString duplicate = isBookmarkModelDuplicateWithBookmarkRecord(toBookmark);
    addTagID(tagID, duplicate.isNull() ? toBookmark.BookmarkID : duplicate);
}

// Links 1 and 3 plus tag 0 become 0 alone; 0 plus tag 3 becomes 3; 1 plus tag 3 becomes 1 and 3.
// The unlinking and the new link are committed together.
void XKBookmarkDataController::addTagID(qint64 tagID, const QString& toBookmarkID)
{
    std::lock_guard lock(m_lock);
    BookmarkTransaction transaction(*this, nullptr);
    if (tagID == XKBookmarkTagModel::kUnfiledTagID) {
        // Walks a list already copied out of the database, so deleting links meanwhile is no
        // problem. An existing link to 0 goes too and is put back below.
        for (qint64 linked : tagIDListOfBookmarkID(toBookmarkID))
            deleteTagIDOfBookmarkID(linked, toBookmarkID);
    } else if (isExistedTagID(XKBookmarkTagModel::kUnfiledTagID, toBookmarkID)) {
        deleteTagIDOfBookmarkID(XKBookmarkTagModel::kUnfiledTagID, toBookmarkID);
    }
    addTagIDToBookmarkID(tagID, toBookmarkID);
    transaction.commit(nullptr);
}

QList<qint64> XKBookmarkDataController::tagIDListOfBookmark(const XKBookmarkDataModel& bookmark)
{
    return tagIDListOfBookmarkID(bookmark.BookmarkID);
}

// Uses the record's own identifier and, unlike addTagID, doesn't look for a stored duplicate.
void XKBookmarkDataController::deleteTagID(qint64 tagID, const XKBookmarkDataModel& ofBookmark)
{
    deleteTagID(tagID, ofBookmark.BookmarkID);
}

// Removing 1 from links 1 and 3 leaves 3; removing 1 when it is the only link leaves 0. Removing 0
// from a bookmark that has only 0 puts it straight back.
void XKBookmarkDataController::deleteTagID(qint64 tagID, const QString& ofBookmarkID)
{
    std::lock_guard lock(m_lock);
    BookmarkTransaction transaction(*this, nullptr);
    deleteTagIDOfBookmarkID(tagID, ofBookmarkID);
    if (tagIDListOfBookmarkID(ofBookmarkID).isEmpty())
        addTagIDToBookmarkID(XKBookmarkTagModel::kUnfiledTagID, ofBookmarkID);
    transaction.commit(nullptr);
}

// Leaves the bookmark with no link at all, unlike deleteTagID, which falls back to 0. A bookmark
// that is to stay needs a tag linked again afterwards.
void XKBookmarkDataController::deleteAllTagOfBookmark(const XKBookmarkDataModel& bookmark)
{
    deleteAllTagIDOfBookmarkID(bookmark.BookmarkID);
}
