#pragma once

// The user's bookmarks and bookmark groups (tags) in one SQLite database, "Xeldora/BookMarkerDB.db"
// in the application's data folder, at schema version 1.3. An older database is brought to 1.3
// when it opens, one step at a time, each step in one transaction; a newer or unknown one is not
// opened. Every value goes into its statement as a bound parameter.
//
// Errors: operations with an error slot follow the wrapper's rule (CXSQLiteController.h); a write
// that fails leaves the database as it was (every write runs in one transaction, nested ones as
// savepoints). Operations without a slot answer false, none, 0 or an empty list.
//
// Notifications, posted on the calling thread after a successful delete or update:
// kBookmarkDeleteNotification and kBookmarkUpdateNotification, with the store as object and the
// bookmark under kNotificationUserInfoKeyBookmarkModel.
//
// Threads: any thread; one recursive lock makes each operation whole. The store lives until the
// process ends (sharedInstance) or its owner drops it.

#include "foundation/storage/CXSQLiteController.h"
#include "translation/bookmarks/BookmarkSchema.h"
#include "translation/bookmarks/XKBookmarkDataModel.h"
#include "translation/bookmarks/XKBookmarkTagModel.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>

#include <limits>
#include <memory>
#include <mutex>
#include <optional>

enum class BookmarkTagCheckResult { acceptable = 0, empty = 1, hasComma = 2, exists = 3, tooLong = 4, reserved = 5 };

class XKBookmarkDataController : public CXSQLiteController {
public:
    inline static const QString kBookmarkDeleteNotification
        = QStringLiteral("XKBookmarkDataController_BookmarkDeleteNotification");
    inline static const QString kBookmarkUpdateNotification
        = QStringLiteral("XKBookmarkDataController_BookmarkUpdateNotification");
    inline static const QString kNotificationUserInfoKeyBookmarkModel
        = QStringLiteral("XKBookmarkDataController_NotificationUserInfoKey_BookmarkModel");
    static constexpr qint64 NSNotFound = std::numeric_limits<qint64>::max();
    static constexpr int kSchemaMajor = 1;
    static constexpr int kSchemaMinor = 3;
    static constexpr qsizetype kMaxTagLength = 40;

    // The store of the process in the application data folder, opened on first use; null when it
    // could not be opened (the reason is logged), and then for the rest of the run.
    static XKBookmarkDataController* sharedInstance();
    // Opens the store's database in the folder (made when missing): creates it, or migrates an older
    // one to 1.3. Null with the error in the slot when the database cannot be used.
    static std::unique_ptr<XKBookmarkDataController> openInFolder(const QString& folder, ErrorPtr* error);

    // --- Bookmarks
    // Stores a new bookmark with its first-letter row; fills in BookmarkID and, when 0, the time.
    // False without an error for a record lacking its phrase or a language, and for a duplicate.
    bool addBookmark(XKBookmarkDataModel& bookmark, ErrorPtr* error = nullptr);
    bool addBookmarkWithDictionaryPhrase(const XKDictionaryPhraseModel& phrase, qint64 bookmarkType);
    // Rewrites the stored row of the bookmark's identifier (a time of 0 becomes now); notifies on
    // success. The first-letter row and the tags stay.
    bool updateBookmark(XKBookmarkDataModel& bookmark, ErrorPtr* error = nullptr);
    bool deleteBookmark(const XKBookmarkDataModel& bookmark, ErrorPtr* error = nullptr);
    // Deletes the bookmark, its first-letter row and its tag links; posts nothing.
    bool deleteBookmarkOfBookmarkID(const QString& bookmarkID, ErrorPtr* error = nullptr);
    void deleteBookmarkWithIDs(const QStringList& bookmarkIDs);

    // The identifier of the stored bookmark with the same phrase, languages, translate source and
    // (when the record names one) special dictionary; null when none.
    QString isBookmarkModelDuplicateWithBookmarkRecord(const XKBookmarkDataModel& bookmark);
    bool isBookmarkIDExistInBookmark(const QString& bookmarkID);
    std::optional<XKBookmarkDataModel> bookmarkModelFromBookmarkID(const QString& bookmarkID);
    // The first stored bookmark of the phrase; the type is not part of the match.
    std::optional<XKBookmarkDataModel> bookmarkModelFromDictionaryPhrase(
        const XKDictionaryPhraseModel& phrase, qint64 bookmarkType = XKBookmarkDataModel::kTypeNone);
    // Bookmarks in the date range (both dates or none), of the type (0 any), whose word begins with
    // (type 1) or holds (type 2) the search text in any case, linked to the tag (null or "All": any).
    QList<XKBookmarkDataModel> readBookmarkModelsWithStartDate(const QDateTime& startDate, const QDateTime& endDate,
        const QString& searchString, qint64 bookmarkType, const QString& tag);
    qint64 numberOfBookmarkmarksFromTag(const XKBookmarkTagModel* tag);
    qint64 numberOfBookmarkmarksFromTag(const XKBookmarkTagModel* tag, const QDateTime& startDate,
        const QDateTime& endDate, const QString& searchString, qint64 bookmarkType);
    // The local days that have bookmarks, newest first, as "yyyy/MM/dd".
    QStringList bookmarkTimeSectionTitles();

    // The statement parts the queries are made of.
    static QString selectionCommandOfBookmarkWithFirstLetterTableJoin(
        bool firstLetterTableJoin, bool tagIDOfBookmarkTableJoin, bool isCountSelectionCommand);
    BookmarkSchema::Command filterCommandFromStartDate(const QDateTime& startDate, const QDateTime& endDate,
        const QString& searchString, qint64 bookmarkType, const QString& tag);
    static BookmarkSchema::Command filterCommandSourcePhrase(const QString& sourcePhrase, const QString& sourceLanguage,
        const QString& targetLanguage, qint64 translateSource, const QString& specialDictName);

    void reportDeleteBookmark(const XKBookmarkDataModel& bookmark);
    void reportUpdateBookmark(const XKBookmarkDataModel& bookmark);

    // --- Tags
    // -1 for "All", 0 for "Unfiled", the stored identifier, or NSNotFound.
    qint64 tagIDFromTag(const QString& tag);
    // "Unfiled", "All", the stored text, or null.
    QString tagFromTagID(qint64 tagID);
    // Stores a user tag (the record's identifier must not be -1 or 0) as the largest identifier + 1
    // with order index + 2, and writes both into the record.
    void addBookmarkTagModel(XKBookmarkTagModel& tag);
    void updateBookmarkTagModel(const XKBookmarkTagModel& tag);
    // Unlinks the tag from its bookmarks (a bookmark left without tags becomes "Unfiled") and
    // deletes it; the reserved tags stay.
    void deleteBookmarkTagModel(const XKBookmarkTagModel& tag);
    // The tag of that text with its count; an empty record when there is none.
    XKBookmarkTagModel bookmarkTagModelFromTagString(const QString& tag);
    QList<XKBookmarkTagModel> bookmarkTagModelsList();
    // Every tag in order with its bookmarks in the date range; "All" counts every bookmark.
    QList<XKBookmarkTagModel> bookmarkTagModelsListWithStartDate(const QDateTime& startDate, const QDateTime& endDate);
    qint64 numberOfBookmarkTags();
    BookmarkTagCheckResult checkTagString(const QString& tag);
    // Adds the bookmark (a duplicate stays as stored) and links it to the tags, creating missing ones;
    // reserved words link "Unfiled".
    void importBookmark(XKBookmarkDataModel bookmark, const std::optional<QStringList>& tagArray);

    // --- Tag links as stored: no rule about "Unfiled".
    // Never links -1, never twice; false only when the insert failed.
    bool addTagIDToBookmarkID(qint64 tagID, const QString& bookmarkID, ErrorPtr* error = nullptr);
    bool isExistedTagID(qint64 tagID, const QString& ofBookmarkID);
    QStringList tagListOfBookmark(const XKBookmarkDataModel& bookmark);
    QList<qint64> tagIDListOfBookmarkID(const QString& bookmarkID);
    void deleteTagIDOfBookmarkID(qint64 tagID, const QString& bookmarkID);
    void deleteAllTagIDOfBookmarkID(const QString& bookmarkID);
    // Replaces the links of each bookmark by the tags; a bookmark left without one links "Unfiled".
    void updateTagIDs(const QList<qint64>& tagIDs, const QStringList& withBookmarkIDs);

    // --- Tag links that keep "Unfiled" right: a bookmark has "Unfiled" exactly when it has no other tag.
    // Links the tag to the stored duplicate of the record, or to the record's own identifier.
    void addTagID(qint64 tagID, const XKBookmarkDataModel& toBookmark);
    // Tag 0 first unlinks every other tag; another tag unlinks 0.
    void addTagID(qint64 tagID, const QString& toBookmarkID);
    QList<qint64> tagIDListOfBookmark(const XKBookmarkDataModel& bookmark);
    void deleteTagID(qint64 tagID, const XKBookmarkDataModel& ofBookmark);
    // Unlinks the tag; a bookmark left without tags links 0 again.
    void deleteTagID(qint64 tagID, const QString& ofBookmarkID);
    // Unlinks every tag, 0 included.
    void deleteAllTagOfBookmark(const XKBookmarkDataModel& bookmark);

    // --- Schema history (XKBookmarkDataControllerMigration.cpp). Each step runs in one transaction
    // and writes its version row; a failed step leaves the database as it was.
    bool alterDBV10ToV11WithError(ErrorPtr* error);
    bool alterDBV11ToV12WithError(ErrorPtr* error);
    bool alterDBV12ToV13WithError(ErrorPtr* error);
    std::optional<QList<XKBookmarkDataModel>> loadV11BookmarksWithError(ErrorPtr* error);
    // Writes version-1.1 bookmarks into the version-1.2 tables as words filed under "Unfiled";
    // duplicates are kept.
    bool addV11BookmarksToDB(QList<XKBookmarkDataModel> bookmarks, ErrorPtr* error);
    std::optional<QMap<QString, QString>> loadV12TagIDStringOfBookmark(ErrorPtr* error);
    bool convertTagOfBookmarkFromV12toV13WithError(ErrorPtr* error);
    // Tag-identifier texts of version 1.2: ",1,3," for the tags 1 and 3.
    static QList<qint64> arrayOfTagIDFromV12TagIDString(const QString& tagIDString);
    QString tagIDStringFromTagString(const QString& tagString);
    QString tagStringFromTagIDString(const QString& tagIDString);
    static QString removeTagID(qint64 tagID, const QString& fromTagIDString);

protected:
    QString domain() const override;
    // Adds the case fold the searches compare with.
    void databaseDidOpen(sqlite3* handle) override;

private:
    explicit XKBookmarkDataController(const QString& folder);
    bool createDatabase(ErrorPtr* error);
    bool bringToCurrentVersion(ErrorPtr* error);
    // Gives the bookmark table its column of folded words, folds the words that have none (rows of
    // writers that do not know the column) and adds the trigger that clears a fold its word no
    // longer has, all or nothing; m_foldsStored tells whether the column is there.
    void keepFoldedWords();

    // Runs the statement's rows into records; an empty list when it cannot be prepared.
    QList<XKBookmarkDataModel> readbookmarkModelsWithSQLCommand(const BookmarkSchema::Command& command);
    // The first column of every row as text or integer.
    QVariantList columnValues(const BookmarkSchema::Command& command);
    qint64 integerResult(const BookmarkSchema::Command& command);
    // Runs the statements in one transaction (a savepoint when one is open); rolls back on failure.
    bool runInTransaction(const QList<BookmarkSchema::Command>& commands, ErrorPtr* error);
    BookmarkSchema::Command insertCommand(const XKBookmarkDataModel& bookmark) const;
    BookmarkSchema::Command firstLetterCommand(const XKBookmarkDataModel& bookmark) const;
    // A migration step: its body, then the version row, in one transaction.
    bool runMigrationStep(int minor, const std::function<bool(ErrorPtr*)>& body, ErrorPtr* error);

    std::recursive_mutex m_lock;
    bool m_foldsStored = false; // the searches compare the stored folds, else fold every word
    friend class BookmarkTransaction;
};

Q_DECLARE_METATYPE(XKBookmarkDataController*)
