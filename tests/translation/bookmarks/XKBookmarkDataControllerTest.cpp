/*
 * Exercises the bookmark store through its public calls and checks the outcome twice where it
 * matters: by what the store answers and by what a second, bare connection finds in the file.
 * Failures are provoked by putting triggers into the database that abort a chosen statement, which
 * shows whether the store undoes its earlier steps and stays silent. Other tests close the store,
 * drop columns or hold a lock behind its back to see that reading still works. The fixture's store
 * is already open when a test starts.
 */
#include "platform/core/NotificationCenter.h"
#include "tests/translation/bookmarks/BookmarkStoreFixture.h"

#include <QTimeZone>

#include <sqlite3.h>

namespace {

// Sorted, so that expectations do not depend on the order in which the store returns rows;
// duplicates stay in the list.
QStringList wordsOf(const QList<XKBookmarkDataModel>& bookmarks)
{
    QStringList words;
    for (const XKBookmarkDataModel& bookmark : bookmarks)
        words.append(bookmark.sourcePhrase);
    words.sort();
    return words;
}

// Records the bookmarks of the store's notifications of one name.
struct NotificationLog {
    // The callback captures this, so a log has to stay where it was constructed and must not be
    // copied or moved.
    explicit NotificationLog(const QString& name)
        : observer(NotificationCenter::defaultCenter().addObserverForName(name, [this](const Notification& n) {
            bookmarks.append(n.userInfo.value(XKBookmarkDataController::kNotificationUserInfoKeyBookmarkModel)
                                 .value<XKBookmarkDataModel>());
        }))
    {
    }
    QList<XKBookmarkDataModel> bookmarks;
    // Declared after bookmarks: the list exists before the callback is registered, and is
    // destroyed only after the observer.
    NotificationObserver observer;
};

using XKBookmarkDataControllerTest = BookmarkStoreTest;

TEST_F(XKBookmarkDataControllerTest, NewDatabaseHasTheSchemaVersionAndReservedTags)
{
    EXPECT_TRUE(QFileInfo::exists(databasePath()));
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(store->getVersionMajor(&major, &minor, nullptr));
    // Version 1.3 becomes 1 * 10 + 3 = 13, the same form the migration tests use.
    EXPECT_EQ(major * 10 + minor, 13);
    const QList<XKBookmarkTagModel> tags = store->bookmarkTagModelsList();
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].tag, QStringLiteral("All"));
    EXPECT_EQ(tags[0].tagID, -1);
    EXPECT_EQ(tags[1].tag, QStringLiteral("Unfiled"));
    EXPECT_EQ(tags[1].orderIndex, 1);
    EXPECT_EQ(integerOnFile(databasePath(),
                  QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                 "name IN ('tbBookmark','tbFirstLetterOfBookmark',"
                                 "'tbBookmarkTags','tbTagIDOfBookmark','Version')")),
        5);

    // A second start opens the file as it is.
    added(QStringLiteral("kept"));
    store.reset();
    store = XKBookmarkDataController::openInFolder(folder(), nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->numberOfBookmarkTags(), 2);
    // Reopening must not append another version row or, as checked above, a second pair of
    // reserved tags.
    EXPECT_EQ(integerOnFile(databasePath(), QStringLiteral("SELECT COUNT(*) FROM Version")), 1);
    EXPECT_EQ(wordsOf(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, {})), QStringList {"kept"});
}

TEST_F(XKBookmarkDataControllerTest, AddingStoresOneRowPerPhraseWithItsFirstLetters)
{
    XKBookmarkDataModel first = bookmarkOf(QStringLiteral("Äpfel"), XKBookmarkDataModel::kTypeSentence);
    ASSERT_TRUE(store->addBookmark(first));
    // addBookmark writes the new identifier and the time back into the caller's record, which the
    // lookups below rely on.
    EXPECT_EQ(first.BookmarkID.size(), 36);
    EXPECT_GT(first.BookmarkAddTime, 0);

    // Same sentence, languages and source with another translation: a duplicate.
    XKBookmarkDataModel second = first;
    // The copy carries the identifier of the first record; without it the refusal has to come from
    // the phrase, languages and source.
    second.BookmarkID.clear();
    second.targetPhrase = QStringLiteral("other");
    EXPECT_FALSE(store->addBookmark(second));
    EXPECT_EQ(store->isBookmarkModelDuplicateWithBookmarkRecord(second), first.BookmarkID);
    // One different language is enough to make it another bookmark, so no identifier is found.
    second.sourceLanguage = QStringLiteral("fr");
    EXPECT_TRUE(store->isBookmarkModelDuplicateWithBookmarkRecord(second).isNull());

    const std::optional<XKBookmarkDataModel> read = store->bookmarkModelFromBookmarkID(first.BookmarkID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->targetPhrase, first.targetPhrase);
    EXPECT_EQ(read->BookmarkAddTime, first.BookmarkAddTime);
    EXPECT_EQ(read->bookmarkType, XKBookmarkDataModel::kTypeSentence);
    // The umlaut is stripped and the letter stored as its character code: "Äpfel" gives 'A', which
    // is 65.
    EXPECT_EQ(integerOnFile(databasePath(), QStringLiteral("SELECT English FROM tbFirstLetterOfBookmark")), u'A');
    EXPECT_EQ(integerOnFile(databasePath(), QStringLiteral("SELECT Zuyin FROM tbFirstLetterOfBookmark")), 65535);
    // Adding links nothing.
    EXPECT_TRUE(store->tagIDListOfBookmarkID(first.BookmarkID).isEmpty());

    XKBookmarkDataModel incomplete = bookmarkOf(QStringLiteral("x"));
    // A null language is refused without an error object, so a caller has to look at the returned
    // value and not at the error alone.
    incomplete.targetLanguage = QString();
    ErrorPtr error;
    EXPECT_FALSE(store->addBookmark(incomplete, &error));
    EXPECT_FALSE(error);
}

TEST_F(XKBookmarkDataControllerTest, HostileSearchTextsFindExactlyTheirWords)
{
    // Most special characters come with a plain neighbour, such as "a_b" with "axb", that would be
    // found too if the character acted as a wildcard or got lost.
    for (const char* word : {"100%", "1005", "a_b", "axb", "it's", "its", "; DROP TABLE tbBookmark", "x\\y", "xy",
             "Éclair", "éclair", "ECLAIR"}) {
        added(QString::fromUtf8(word), XKBookmarkDataModel::kTypeSentence);
    }
    const auto search = [&](const char* text, qint64 type = XKBookmarkDataModel::kTypeSentence) {
        // The null dates and the null tag leave those filters open, so only the text and the type
        // narrow the result.
        return wordsOf(store->readBookmarkModelsWithStartDate({}, {}, QString::fromUtf8(text), type, {}));
    };
    // As a LIKE wildcard, "%" would return all twelve words; taken literally it is found in "100%"
    // alone.
    EXPECT_EQ(search("%"), QStringList {"100%"});
    EXPECT_EQ(search("_"), QStringList {"a_b"});
    EXPECT_EQ(search("'"), QStringList {"it's"});
    EXPECT_EQ(search("; DROP"), QStringList {"; DROP TABLE tbBookmark"});
    EXPECT_EQ(search("\\"), QStringList {"x\\y"});
    // Case is folded but accents are kept: "éCL" becomes "écl", which is in both accented
    // spellings and not in "ECLAIR".
    EXPECT_EQ(search("éCL"), QStringList({"Éclair", "éclair"}));
    EXPECT_EQ(search("ÉCLAIR"), QStringList({"Éclair", "éclair"}));
    // Words (type 1) match at the beginning only; type 0 ignores the search.
    EXPECT_TRUE(search("clair", XKBookmarkDataModel::kTypeWord).isEmpty());
    // Twelve is the number of words added above: with type 0 the text "anything" filters nothing
    // out.
    EXPECT_EQ(search("anything", XKBookmarkDataModel::kTypeNone).size(), 12);
    // The text with DROP TABLE was stored and searched as data, so the table still has its rows.
    EXPECT_EQ(integerOnFile(databasePath(), QStringLiteral("SELECT COUNT(*) FROM tbBookmark")), 12);

    // Quotes in languages, dictionary names and tags are plain values too.
    XKBookmarkDataModel quoted = bookmarkOf(QStringLiteral("quoted"), 1, QStringLiteral("en'); DROP TABLE x; --"));
    // The duplicate lookup below has to match these same quoted values again, so they must survive
    // both writing and comparing.
    quoted.specialDictionaryName = QStringLiteral("O'Reilly");
    ASSERT_TRUE(store->addBookmark(quoted));
    EXPECT_EQ(store->isBookmarkModelDuplicateWithBookmarkRecord(quoted), quoted.BookmarkID);
    XKBookmarkTagModel tag {QStringLiteral("it's"), XKBookmarkDataController::NSNotFound, 0, 0};
    store->addBookmarkTagModel(tag);
    // tag.tagID is read only after addBookmarkTagModel has had the record, so the link uses the
    // identifier it holds by then and not a value copied earlier.
    store->addTagID(tag.tagID, quoted);
    EXPECT_EQ(
        wordsOf(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, QStringLiteral("it's"))), QStringList {"quoted"});
    EXPECT_EQ(store->bookmarkTagModelFromTagString(QStringLiteral("it's")).bookmarkCountOfTag, 1);
}

// The searches compare stored folds of the words; rows written by a writer that knows nothing of
// them (an older build of the program) are found by their words all the same.
TEST_F(XKBookmarkDataControllerTest, SearchesFindWordsWrittenWithoutTheirFolds)
{
    // Kept for its identifier, which still names the row after the word has been changed by bare
    // SQL.
    XKBookmarkDataModel renamed = added(QStringLiteral("plain"), XKBookmarkDataModel::kTypeSentence);
    added(QStringLiteral("ΣΟΦΙΑ"), XKBookmarkDataModel::kTypeSentence);
    const auto search = [&](const char* text) {
        return wordsOf(store->readBookmarkModelsWithStartDate(
            {}, {}, QString::fromUtf8(text), XKBookmarkDataModel::kTypeSentence, {}));
    };
    // Neither statement mentions foldedWord: the UPDATE would leave the fold of "plain" on a row
    // that now says "Ölkanne", and the INSERT gives no fold at all. Both go through a second
    // connection while the store stays open.
    ASSERT_TRUE(execOnFile(databasePath(),
        QStringLiteral("UPDATE tbBookmark SET word = 'Ölkanne' WHERE word = 'plain'; INSERT INTO tbBookmark "
                       "(word, sourceLanguage, targetLanguage, bookmarkType, BookmarkID) VALUES ('ÜBER', 'de', "
                       "'en', 2, 'raw')")));
    EXPECT_EQ(search("ölK"), QStringList {"Ölkanne"});
    // A stale fold would still match here.
    EXPECT_TRUE(search("plain").isEmpty());
    EXPECT_EQ(search("übe"), QStringList {"ÜBER"});
    EXPECT_EQ(search("σοφ"), QStringList {"ΣΟΦΙΑ"});

    // The store's own update of a word's case alone keeps it found.
    renamed.sourcePhrase = QStringLiteral("ÖLKANNE");
    // The row holds "Ölkanne" by now, so this update changes nothing but the case of the word; the
    // fold is the same before and after.
    ASSERT_TRUE(store->updateBookmark(renamed));
    EXPECT_EQ(search("ölkanne"), QStringList {"ÖLKANNE"});

    // A file from before the folds gets them, for every row, when it opens.
    store.reset();
    // The trigger goes first, because SQLite refuses to drop a column that a trigger still uses.
    ASSERT_TRUE(execOnFile(databasePath(),
        QStringLiteral("DROP TRIGGER tbBookmarkStaleFold; ALTER TABLE tbBookmark DROP COLUMN foldedWord")));
    store = XKBookmarkDataController::openInFolder(folder(), nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(
        integerOnFile(databasePath(), QStringLiteral("SELECT COUNT(*) FROM tbBookmark WHERE foldedWord IS NULL")), 0);
    EXPECT_EQ(textOnFile(databasePath(), QStringLiteral("SELECT foldedWord FROM tbBookmark WHERE BookmarkID = 'raw'")),
        QStringLiteral("über"));
    // A capital letter in the middle of the word: this needs a fold that knows Greek and a match
    // that is not tied to the beginning.
    EXPECT_EQ(search("Φια"), QStringList({"ΣΟΦΙΑ"}));
    EXPECT_EQ(search("Ü"), QStringList {"ÜBER"});

    // Such a file that another program holds locked for writing opens without the column and is
    // searched all the same.
    store.reset();
    ASSERT_TRUE(execOnFile(databasePath(),
        QStringLiteral("DROP TRIGGER tbBookmarkStaleFold; ALTER TABLE tbBookmark DROP COLUMN foldedWord")));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath().toUtf8().constData(), &writer), SQLITE_OK);
    // Takes the write lock at once instead of at the first write. Other connections can still
    // read, so the store can open the file but cannot add the column.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store = XKBookmarkDataController::openInFolder(folder(), nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(search("Φια"), QStringList({"ΣΟΦΙΑ"}));
    // Ends the lock without changing the file, so the missing column below shows that opening went
    // on without it.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(integerOnFile(databasePath(),
                  QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbBookmark') WHERE name = 'foldedWord'")),
        0);
}

TEST_F(XKBookmarkDataControllerTest, UpdateAndDeleteNotifyOnlyWhenTheyWorked)
{
    NotificationLog updates(XKBookmarkDataController::kBookmarkUpdateNotification);
    NotificationLog deletions(XKBookmarkDataController::kBookmarkDeleteNotification);
    XKBookmarkDataModel bookmark = added(QStringLiteral("rated"));
    // Gives the bookmark a link row, so that the check of tbTagIDOfBookmark at the end has
    // something to find if deleting forgets the links.
    store->addTagID(0, bookmark);
    bookmark.rating = 4;
    ASSERT_TRUE(store->updateBookmark(bookmark));
    // ASSERT, because the next line indexes the list.
    ASSERT_EQ(updates.bookmarks.size(), 1);
    EXPECT_EQ(updates.bookmarks[0].rating, 4);
    EXPECT_EQ(store->bookmarkModelFromBookmarkID(bookmark.BookmarkID)->rating, 4);

    // A failing update reports its error, changes nothing and posts nothing.
    ASSERT_TRUE(execOnFile(databasePath(),
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tbBookmark BEGIN "
                       "SELECT RAISE(ABORT, 'refused'); END;")));
    // The trigger just made aborts each UPDATE of tbBookmark from here on. Deletes do not fire it,
    // so the rest of the test can go on with it in place.
    bookmark.rating = 1;
    ErrorPtr error;
    EXPECT_FALSE(store->updateBookmark(bookmark, &error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->localizedFailureReason().contains(QStringLiteral("refused")));
    // Still the one notification of the first update; the refused one must not add a second.
    EXPECT_EQ(updates.bookmarks.size(), 1);
    EXPECT_EQ(store->bookmarkModelFromBookmarkID(bookmark.BookmarkID)->rating, 4);

    // Deleting by identifier posts nothing; deleting the record posts it.
    XKBookmarkDataModel other = added(QStringLiteral("other"));
    // Observers of the delete notification hear nothing of this path, so code that depends on them
    // has to call deleteBookmark with the record.
    ASSERT_TRUE(store->deleteBookmarkOfBookmarkID(other.BookmarkID));
    EXPECT_TRUE(deletions.bookmarks.isEmpty());
    ASSERT_TRUE(store->deleteBookmark(bookmark));
    ASSERT_EQ(deletions.bookmarks.size(), 1);
    EXPECT_EQ(deletions.bookmarks[0].BookmarkID, bookmark.BookmarkID);
    // Both bookmarks are gone by now, so rows left in one of these tables would be orphans of a
    // deleted bookmark.
    for (const char* table : {"tbBookmark", "tbFirstLetterOfBookmark", "tbTagIDOfBookmark"})
        EXPECT_EQ(integerOnFile(databasePath(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
}

TEST_F(XKBookmarkDataControllerTest, FailedWritesLeaveNothingHalfDone)
{
    // Lets the insert into tbBookmark through and refuses the one into tbFirstLetterOfBookmark, so
    // an add that is not undone as a whole would leave a bookmark without letters.
    ASSERT_TRUE(execOnFile(databasePath(),
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON "
                       "tbFirstLetterOfBookmark BEGIN SELECT RAISE(ABORT, "
                       "'no letters'); END;")));
    XKBookmarkDataModel bookmark = bookmarkOf(QStringLiteral("half"));
    ErrorPtr error;
    EXPECT_FALSE(store->addBookmark(bookmark, &error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->localizedFailureReason().contains(QStringLiteral("no letters")));
    // The caller's record gets no identifier from a failed add, so it cannot be mistaken for a
    // stored one.
    EXPECT_TRUE(bookmark.BookmarkID.isNull());
    EXPECT_EQ(integerOnFile(databasePath(), QStringLiteral("SELECT COUNT(*) FROM tbBookmark")), 0);

    // Needed for the next add to succeed, and to free the trigger's name for the one created
    // below.
    ASSERT_TRUE(execOnFile(databasePath(), QStringLiteral("DROP TRIGGER refuse;")));
    bookmark = added(QStringLiteral("whole"));
    ASSERT_TRUE(execOnFile(databasePath(),
        QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tbTagIDOfBookmark "
                       "BEGIN SELECT RAISE(ABORT, 'kept'); END;")));
    // The trigger fires for each deleted row, so without a link there would be nothing to refuse
    // and the delete would succeed.
    store->addTagID(0, bookmark);
    error.reset();
    EXPECT_FALSE(store->deleteBookmarkOfBookmarkID(bookmark.BookmarkID, &error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(store->bookmarkModelFromBookmarkID(bookmark.BookmarkID));
    // The letters are still there as well: the failed delete took away no part of the bookmark.
    EXPECT_EQ(integerOnFile(databasePath(), QStringLiteral("SELECT COUNT(*) FROM tbFirstLetterOfBookmark")), 1);
}

TEST_F(XKBookmarkDataControllerTest, ReadsReopenAClosedDatabase)
{
    const XKBookmarkDataModel bookmark = added(QStringLiteral("reopened"));
    // Each read below is preceded by its own close. With a single close the first read would
    // reopen the database, and the others would not be tested.
    ASSERT_TRUE(store->closeWithError(nullptr));
    EXPECT_TRUE(store->bookmarkModelFromBookmarkID(bookmark.BookmarkID));
    ASSERT_TRUE(store->closeWithError(nullptr));
    EXPECT_EQ(store->tagFromTagID(-1), QStringLiteral("All"));
    ASSERT_TRUE(store->closeWithError(nullptr));
    // The search's case fold is there on the new connection too.
    EXPECT_EQ(store->readBookmarkModelsWithStartDate({}, {}, QStringLiteral("REO"), 1, {}).size(), 1);
}

TEST_F(XKBookmarkDataControllerTest, FiltersByDateAndType)
{
    // Noon keeps the three times well away from midnight; i moves them to 10, 11 and 12 March.
    const QDateTime day(QDate(2024, 3, 10), QTime(12, 0));
    for (int i = 0; i < 3; ++i) {
        // w0 and w1 are words (type 1), w2 is a sentence (type 2).
        XKBookmarkDataModel bookmark = bookmarkOf(QStringLiteral("w%1").arg(i), i == 2 ? 2 : 1);
        // BookmarkAddTime is the Unix time less 978307200 seconds. Without the subtraction the
        // rows would lie far outside the ranges asked for below.
        bookmark.BookmarkAddTime = day.addDays(i).toSecsSinceEpoch() - 978307200.0;
        ASSERT_TRUE(store->addBookmark(bookmark));
    }
    // From 11:59 on 10 March to 12:01 on 11 March: the minute on either side keeps the result
    // independent of whether the bounds are inclusive.
    EXPECT_EQ(wordsOf(store->readBookmarkModelsWithStartDate(day.addSecs(-60), day.addDays(1).addSecs(60), {}, 0, {})),
        QStringList({"w0", "w1"}));
    EXPECT_EQ(wordsOf(store->readBookmarkModelsWithStartDate({}, {}, {}, 2, {})), QStringList {"w2"});
    const XKBookmarkTagModel all = XKBookmarkTagModel::tagModelOfAll();
    EXPECT_EQ(store->numberOfBookmarkmarksFromTag(&all), 3);
    // Here the start is exactly the time of w1, so the count of 2 (w1 and w2) needs an inclusive
    // start.
    EXPECT_EQ(store->numberOfBookmarkmarksFromTag(&all, day.addDays(1), day.addDays(5), {}, 0), 2);
    // A null tag counts as nothing, not as all bookmarks.
    EXPECT_EQ(store->numberOfBookmarkmarksFromTag(nullptr), 0);
}

TEST_F(XKBookmarkDataControllerTest, DaySectionsFollowLocalTime)
{
    // 23:30 and 00:30 local time on consecutive days are two days, the later first.
    const QDateTime late(QDate(2024, 7, 1), QTime(23, 30), Qt::LocalTime);
    // One hour after the other time. In a zone two hours ahead of UTC they are 21:30 and 22:30 UTC
    // on 1 July, so grouping by UTC day would give a single title.
    const QDateTime early(QDate(2024, 7, 2), QTime(0, 30), Qt::LocalTime);
    for (const QDateTime& time : {late, early}) {
        // The time serves as the phrase so that the two differ; equal phrases would make the
        // second add a duplicate.
        XKBookmarkDataModel bookmark = bookmarkOf(time.toString());
        bookmark.BookmarkAddTime = time.toSecsSinceEpoch() - 978307200.0;
        ASSERT_TRUE(store->addBookmark(bookmark));
    }
    EXPECT_EQ(store->bookmarkTimeSectionTitles(), QStringList({"2024/07/02", "2024/07/01"}));
}

} // namespace
