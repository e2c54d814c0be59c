/*
 * Checks the bookmark and tag records by themselves, with no store or database: their initial
 * values, the copy from a dictionary phrase, the description text, the comma-separated tag texts
 * and the reserved tag words. The expected values matter beyond these tests, since the store tests
 * build their records on the same defaults.
 */
#include "translation/bookmarks/XKBookmarkDataModel.h"
#include "translation/bookmarks/XKBookmarkTagModel.h"

#include <gtest/gtest.h>

namespace {

TEST(XKBookmarkRecordsTest, FreshBookmarkRecord)
{
    const XKBookmarkDataModel bookmark;
    EXPECT_EQ(bookmark.searchCount, 1);
    // Empty but not null, unlike the phrase and the identifier below; isEmpty is true for both
    // kinds, so isNull has to be asked too.
    EXPECT_TRUE(bookmark.specialDictionaryName.isEmpty() && !bookmark.specialDictionaryName.isNull());
    EXPECT_TRUE(bookmark.optionString.isEmpty() && !bookmark.optionString.isNull());
    EXPECT_TRUE(bookmark.sourcePhrase.isNull());
    EXPECT_TRUE(bookmark.BookmarkID.isNull());
    EXPECT_EQ(bookmark.bookmarkType, 0);
    EXPECT_EQ(bookmark.rating, 0);
    EXPECT_EQ(bookmark.BookmarkAddTime, 0);
}

TEST(XKBookmarkRecordsTest, BookmarkFromPhraseTakesThePhraseFields)
{
    XKDictionaryPhraseModel phrase;
    phrase.sourcePhrase = QStringLiteral("Haus");
    phrase.targetPhrase = QStringLiteral("house");
    phrase.sourcePhonetic = QStringLiteral("haʊs");
    phrase.translateSourceType = 4;
    // Differs from the default of 1, so a count that was not copied would show.
    phrase.searchCount = 7;
    const XKBookmarkDataModel bookmark = XKBookmarkDataModel::bookmarkModelFromDictionaryPhrase(phrase);
    EXPECT_EQ(bookmark.sourcePhrase, phrase.sourcePhrase);
    EXPECT_EQ(bookmark.sourcePhonetic, phrase.sourcePhonetic);
    EXPECT_EQ(bookmark.searchCount, 7);
    EXPECT_EQ(bookmark.translateSourceType, 4);
    // The new record is not stored yet, so it has no identifier.
    EXPECT_TRUE(bookmark.BookmarkID.isNull());
}

TEST(XKBookmarkRecordsTest, DescriptionNamesTheTranslateSource)
{
    XKBookmarkDataModel bookmark;
    bookmark.translateSourceType = 10;
    bookmark.bookmarkType = 2;
    // The line breaks on both sides make sure that the name fills its line.
    EXPECT_TRUE(bookmark.description().contains(QStringLiteral("\ntranslateSource:StarDict\n")));
    EXPECT_TRUE(bookmark.description().contains(QStringLiteral("BookmarkType:Sentence")));
    // One value below zero and one above the named sources: both must give "Unknown" instead of
    // reading outside the names.
    for (qint64 unknown : {12, -1}) {
        bookmark.translateSourceType = unknown;
        EXPECT_TRUE(bookmark.description().contains(QStringLiteral("translateSource:Unknown"))) << unknown;
    }
}

TEST(XKBookmarkRecordsTest, TagTextsSplitAndJoinAtCommas)
{
    const XKBookmarkDataModel bookmark;
    EXPECT_EQ(bookmark.arrayFromTagString(QStringLiteral("a,b")), QStringList({"a", "b"}));
    EXPECT_EQ(bookmark.tagStringFromArray({"a", "b"}), QStringLiteral("a,b"));
}

TEST(XKBookmarkRecordsTest, ReservedTagWordsInAnyCase)
{
    for (const char* word :
        {"All", "ALL", "all", "全部", "すべて", "모두", "Unfiled", "UNFILED", "未分類", "未分类", "미분류"})
        EXPECT_TRUE(XKBookmarkTagModel::isTagStringPreservedWord(QString::fromUtf8(word))) << word;
    // The whole text has to match: a reserved word with something after it is an ordinary tag, and
    // so is the empty text.
    for (const char* word : {"Alls", "Unfiledx", "すべてx", ""})
        EXPECT_FALSE(XKBookmarkTagModel::isTagStringPreservedWord(QString::fromUtf8(word))) << word;
    EXPECT_FALSE(XKBookmarkTagModel::isTagStringPreservedWord(QString()));
    EXPECT_EQ(XKBookmarkTagModel::tagModelOfAll().tagID, -1);
    EXPECT_EQ(XKBookmarkTagModel::tagModelOfUnfiled().tag, QStringLiteral("Unfiled"));
}

} // namespace
