// Databases of the earlier schema versions, made here with the tables those versions had, are
// brought to 1.3 when the store opens them; a step that fails leaves the file as it was.

#include "tests/translation/bookmarks/BookmarkDatabaseFiles.h"
#include "translation/bookmarks/XKBookmarkDataController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Row numbers grow with each insert, so the version of a file is the row with the highest Row and
// older rows may stay as history.
const QString kVersionTable
    = QStringLiteral("CREATE TABLE Version(Row INTEGER PRIMARY KEY AUTOINCREMENT, Major INTEGER, Minor INTEGER);");
// Also the base for 1.1, which makeV11 gets by adding one column to tbBookMarker.
const QString kTablesV10 = QStringLiteral(
    "CREATE TABLE tbBookMarker (Row INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT, WordDescription TEXT, "
    "sourceLanguage TEXT, targetLanguage TEXT, ModifyTimes double);"
    "CREATE TABLE tbBookMarkFirstLetter (Row INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT, English SMALLINT, "
    "Zuyin SMALLINT, Hanpin SMALLINT, Hiragana SMALLINT, Hangul SMALLINT);");
// Three rows, two of them the same phrase: every one is kept.
const QString kRowsV10 = QStringLiteral(
    "INSERT INTO tbBookMarker (word, WordDescription, sourceLanguage, targetLanguage, ModifyTimes) VALUES "
    "('Haus', 'house', 'de', 'en', 100.5), ('Haus', 'house', 'de', 'en', 200), ('it''s', 'es', 'en', 'de', 300);");

// Unlike the fixture of the store tests, this one opens nothing by itself: a test first writes the
// old file and then calls open, because opening is what runs the migration.
class XKBookmarkMigrationTest : public ::testing::Test {
protected:
    QString folder() const { return QDir(m_folder.path()).filePath(QStringLiteral("Xeldora")); }
    QString path() const { return QDir(folder()).filePath(QStringLiteral("BookMarkerDB.db")); }

    void makeDatabase(const QString& statements)
    {
        // SQLite creates a missing file but not a missing folder.
        QDir().mkpath(folder());
        ASSERT_TRUE(execOnFile(path(), statements));
    }
    void makeV10()
    {
        makeDatabase(kVersionTable + kTablesV10 + kRowsV10 + "INSERT INTO Version(Major, Minor) VALUES(1, 0);");
    }
    void makeV11()
    {
        // The column is added before the rows go in, so they take its default of 0; the UPDATE
        // then gives only the "it's" row, the one with time 300, source 4. Two version rows are
        // written, as in a file that began as 1.0.
        makeDatabase(kVersionTable + kTablesV10
            + "ALTER TABLE tbBookMarker ADD translateSourceType INTEGER DEFAULT (0);" + kRowsV10
            + "UPDATE tbBookMarker SET translateSourceType = 4 WHERE ModifyTimes = 300;"
              "INSERT INTO Version(Major, Minor) VALUES(1, 0); INSERT INTO Version(Major, Minor) VALUES(1, 1);");
    }
    void makeV12()
    {
        // In 1.2 the tags of a bookmark are one text with a comma at both ends: ',1,2,' means tags
        // 1 and 2. 'id-3' names -1, the reserved tag "All", to see what becomes of it.
        makeDatabase(kVersionTable + BookmarkSchema::kCreateBookmarkV12 + BookmarkSchema::kCreateFirstLetter
            + BookmarkSchema::kCreateTags
            + "INSERT INTO tbBookmarkTags VALUES(-1, 'All', 0), (0, 'Unfiled', 1), (1, 'work', 2), (2, 'home', 3);"
              "INSERT INTO tbBookmark (word, WordDescription, sourceLanguage, targetLanguage, ModifyTimes, "
              "translateSourceType, bookmarkType, rating, webContent, specialDictName, BookmarkID, TagID) VALUES "
              "('one', 'eins', 'en', 'de', 1, 0, 1, 3, '', '', 'id-1', ',1,2,'),"
              "('two', 'zwei', 'en', 'de', 2, 0, 2, 0, '', '', 'id-2', ',0,'),"
              "('three', 'drei', 'en', 'de', 3, 0, 1, 0, '', '', 'id-3', ',-1,2,');"
              "INSERT INTO Version(Major, Minor) VALUES(1, 2);");
    }

    std::unique_ptr<XKBookmarkDataController> open(ErrorPtr* error = nullptr)
    {
        return XKBookmarkDataController::openInFolder(folder(), error);
    }

    std::int64_t version() const
    {
        // Looks at the newest version row only: with rows 1.0 and 1.1 the answer is 11. Read from
        // the file directly, it works when the store refused to open.
        return integerOnFile(path(),
            QStringLiteral("SELECT Major * 10 + Minor FROM Version WHERE Row = (SELECT MAX(Row) "
                           "FROM Version)"));
    }

    QTemporaryDir m_folder;
};

// Holds for files from 1.0 and 1.1 alike, which know neither type, identifier nor tags: each row
// must come out as a word with a new identifier and a link to tag 0, "Unfiled".
void expectV11RowsKept(XKBookmarkDataController& store)
{
    const QList<XKBookmarkDataModel> bookmarks = store.readBookmarkModelsWithStartDate({}, {}, {}, 0, {});
    ASSERT_EQ(bookmarks.size(), 3);
    int houses = 0;
    for (const XKBookmarkDataModel& bookmark : bookmarks) {
        // The comparison adds 1 or 0. Both "Haus" rows must survive, although addBookmark would
        // refuse the second as a duplicate.
        houses += bookmark.sourcePhrase == QStringLiteral("Haus");
        EXPECT_EQ(bookmark.bookmarkType, XKBookmarkDataModel::kTypeWord);
        EXPECT_EQ(bookmark.BookmarkID.size(), 36);
        EXPECT_EQ(store.tagIDListOfBookmarkID(bookmark.BookmarkID), QList<qint64> {0});
    }
    EXPECT_EQ(houses, 2);
    EXPECT_EQ(store.numberOfBookmarkTags(), 2);
}

TEST_F(XKBookmarkMigrationTest, Version10ReachesVersion13WithEveryRow)
{
    // The old first-letter table is created empty, so the letters found at the end were made by
    // the migration: 72 is 'H', once for each of the two "Haus" rows.
    makeV10();
    ErrorPtr error;
    auto store = open(&error);
    ASSERT_TRUE(store) << (error ? error->description().toStdString() : "");
    EXPECT_EQ(version(), 13);
    expectV11RowsKept(*store);
    // GLOB is case-sensitive, so this finds the old tbBookMarker and tbBookMarkFirstLetter but not
    // the new tbBookmark; LIKE would match all of them.
    EXPECT_EQ(
        integerOnFile(path(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name GLOB 'tbBookMark*'")), 0);
    // The first-letter rows were made for the old words.
    EXPECT_EQ(
        integerOnFile(path(), QStringLiteral("SELECT COUNT(*) FROM tbFirstLetterOfBookmark WHERE English = 72")), 2);
}

TEST_F(XKBookmarkMigrationTest, Version11KeepsTranslateSources)
{
    makeV11();
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(version(), 13);
    expectV11RowsKept(*store);
    XKBookmarkDataModel quoted;
    quoted.sourcePhrase = QStringLiteral("it's");
    quoted.sourceLanguage = QStringLiteral("en");
    quoted.targetLanguage = QStringLiteral("de");
    // The source is part of what makes a duplicate, so the migrated row is found only if its 4 was
    // carried over.
    quoted.translateSourceType = 4;
    EXPECT_FALSE(store->isBookmarkModelDuplicateWithBookmarkRecord(quoted).isNull());
    // The migrated database takes new bookmarks.
    XKBookmarkDataModel fresh = quoted;
    // Another phrase, since an unchanged copy would be refused as a duplicate.
    fresh.sourcePhrase = QStringLiteral("new");
    EXPECT_TRUE(store->addBookmark(fresh));
}

TEST_F(XKBookmarkMigrationTest, Version12TagTextsBecomeLinks)
{
    makeV12();
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(version(), 13);
    // The text ',1,2,' has become two links.
    EXPECT_EQ(store->tagIDListOfBookmarkID(QStringLiteral("id-1")), QList<qint64>({1, 2}));
    EXPECT_EQ(store->tagIDListOfBookmarkID(QStringLiteral("id-2")), QList<qint64> {0});
    // The text was ',-1,2,': "All" is not stored as a link, so only tag 2 remains.
    EXPECT_EQ(store->tagIDListOfBookmarkID(QStringLiteral("id-3")), QList<qint64> {2});
    const std::optional<XKBookmarkDataModel> one = store->bookmarkModelFromBookmarkID(QStringLiteral("id-1"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->rating, 3);
    // A migrated row starts at 0, while a freshly constructed record has 1.
    EXPECT_EQ(one->searchCount, 0);
    EXPECT_EQ(store->bookmarkTagModelsList().size(), 4);
}

TEST_F(XKBookmarkMigrationTest, FailedStepLeavesTheOldFileReadable)
{
    // A link table that refuses every link makes the 1.2 to 1.3 step fail half-way.
    makeV12();
    // The table exists before the migration needs it, and its CHECK rejects tags 1 and 2 of the
    // first bookmark. The word CHECK in SQLite's message shows below that this was the failure.
    ASSERT_TRUE(execOnFile(path(),
        QStringLiteral("CREATE TABLE tbTagIDOfBookmark (BookmarkID TEXT, TagID INTEGER "
                       "CHECK (TagID < 0));")));
    ErrorPtr error;
    EXPECT_FALSE(open(&error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->localizedFailureReason().contains(QStringLiteral("CHECK")));
    // The version, the rows, the tag texts and the columns all have to be those of 1.2 again; a
    // version raised without its tables would keep the step from being run later.
    EXPECT_EQ(version(), 12);
    EXPECT_EQ(integerOnFile(path(), QStringLiteral("SELECT COUNT(*) FROM tbBookmark")), 3);
    EXPECT_EQ(textOnFile(path(), QStringLiteral("SELECT TagID FROM tbBookmark WHERE BookmarkID = 'id-1'")),
        QStringLiteral(",1,2,"));
    EXPECT_EQ(integerOnFile(path(),
                  QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tbBookmark') WHERE name = "
                                 "'SearchCount'")),
        0);

    // The 1.1 to 1.2 step fails at its end, after the old tables were dropped: they come back.
    QFile::remove(path());
    makeV11();
    // The CHECK rejects -1, the identifier of the reserved tag "All".
    ASSERT_TRUE(execOnFile(path(),
        QStringLiteral("CREATE TABLE tbBookmarkTags (TagID INTEGER CHECK (TagID >= 0), Tag "
                       "TEXT, OrderIndex INTEGER);")));
    // Cleared so that the check below cannot pass on the error of the first half.
    error.reset();
    EXPECT_FALSE(open(&error));
    EXPECT_TRUE(error);
    EXPECT_EQ(version(), 11);
    EXPECT_EQ(integerOnFile(path(), QStringLiteral("SELECT COUNT(*) FROM tbBookMarker")), 3);
    EXPECT_EQ(integerOnFile(path(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'tbBookmark'")), 0);
}

TEST_F(XKBookmarkMigrationTest, UnknownFilesAreNotTouched)
{
    // A version above 1.3 is refused, and the file keeps its number.
    makeDatabase(kVersionTable + "INSERT INTO Version(Major, Minor) VALUES(1, 4);");
    ErrorPtr error;
    EXPECT_FALSE(open(&error));
    EXPECT_TRUE(error);
    EXPECT_EQ(version(), 14);

    QFile::remove(path());
    makeDatabase(QStringLiteral("CREATE TABLE other (x);"));
    EXPECT_FALSE(open());
    // Still the one table made above: a file with foreign contents gets no bookmark tables added.
    EXPECT_EQ(integerOnFile(path(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), 1);

    // An empty file left by an interrupted first start is made into a new database.
    QFile::remove(path());
    QFile empty(path());
    // Opening for writing creates the file with no bytes in it, which unlike the foreign file
    // above counts as new.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(version(), 13);
    EXPECT_EQ(store->numberOfBookmarkTags(), 2);
}

TEST_F(XKBookmarkMigrationTest, StepsCanRunOneByOne)
{
    makeV10();
    ErrorPtr error;
    // Opening runs them all; a step run again on the new schema fails and changes nothing.
    auto store = open(&error);
    ASSERT_TRUE(store);
    // The file is at 1.3 by now and lacks the tables this step starts from; the version and the
    // three rows below show that the failed call left no trace.
    EXPECT_FALSE(store->alterDBV10ToV11WithError(&error));
    EXPECT_TRUE(error);
    EXPECT_EQ(version(), 13);
    EXPECT_EQ(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, {}).size(), 3);
}

} // namespace
