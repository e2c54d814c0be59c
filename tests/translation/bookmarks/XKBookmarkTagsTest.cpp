/*
 * Exercises the tag side of a bookmark store: creating, renaming and deleting tags, linking them
 * to bookmarks, filtering and counting by tag, checking tag text, importing, and turning tag names
 * into comma-framed identifier texts and back. A tag made with newTag has no identifier until
 * addBookmarkTagModel writes one into the model, so it has to be added before its tagID is used in
 * a link. Identifiers 0 ("Unfiled") and -1 ("All") are reserved, and linking keeps 0 on a bookmark
 * just while no other tag is linked to it.
 */
#include "tests/translation/bookmarks/BookmarkStoreFixture.h"

namespace {

using XKBookmarkTagsTest = BookmarkStoreTest;

XKBookmarkTagModel newTag(const QString& text)
{
    // NSNotFound marks the tag as new. addBookmarkTagModel replaces it, together with the order
    // index, in the caller's own model.
    return {text, XKBookmarkDataController::NSNotFound, 0, 0};
}

TEST_F(XKBookmarkTagsTest, NewTagsTakeTheNextIdentifier)
{
    // A model that already carries a reserved identifier adds no tag, whatever its text: the count
    // stays at the two reserved ones.
    XKBookmarkTagModel reserved {QStringLiteral("x"), 0, 0, 0};
    store->addBookmarkTagModel(reserved);
    reserved.tagID = -1;
    store->addBookmarkTagModel(reserved);
    EXPECT_EQ(store->numberOfBookmarkTags(), 2);

    XKBookmarkTagModel work = newTag(QStringLiteral("work"));
    store->addBookmarkTagModel(work);
    EXPECT_EQ(work.tagID, 1);
    // Identifiers and order indexes run separately: beside the two reserved tags, the first new
    // tag gets identifier 1 but order index 2.
    EXPECT_EQ(work.orderIndex, 2);
    EXPECT_EQ(store->tagIDFromTag(QStringLiteral("work")), 1);
    EXPECT_EQ(store->tagFromTagID(1), QStringLiteral("work"));
    EXPECT_EQ(store->tagIDFromTag(QStringLiteral("none")), XKBookmarkDataController::NSNotFound);
    EXPECT_TRUE(store->tagFromTagID(9).isNull());

    // The update finds the tag by its identifier, so changing the text renames it in place and
    // keeps its tagID.
    work.tag = QStringLiteral("office");
    store->updateBookmarkTagModel(work);
    EXPECT_EQ(store->tagFromTagID(1), QStringLiteral("office"));
    EXPECT_EQ(store->bookmarkTagModelFromTagString(QStringLiteral("office")).tagID, 1);
    // A miss comes back with identifier 0, the same number as "Unfiled", so a caller has to
    // recognise it by the null tag text and not by tagID.
    EXPECT_EQ(store->bookmarkTagModelFromTagString(QStringLiteral("missing")).tagID, 0);
    EXPECT_TRUE(store->bookmarkTagModelFromTagString(QStringLiteral("missing")).tag.isNull());
}

TEST_F(XKBookmarkTagsTest, UnfiledExactlyWhenNoOtherTag)
{
    XKBookmarkTagModel work = newTag(QStringLiteral("work"));
    store->addBookmarkTagModel(work);
    XKBookmarkTagModel home = newTag(QStringLiteral("home"));
    store->addBookmarkTagModel(home);
    const XKBookmarkDataModel bookmark = added(QStringLiteral("filed"));
    const QString id = bookmark.BookmarkID;

    store->addTagID(0, bookmark);
    EXPECT_EQ(store->tagIDListOfBookmark(bookmark), QList<qint64> {0});
    // Linking the first real tag drops the 0 link, the second joins it, and -1 adds nothing, since
    // "All" is no tag a bookmark can be filed under.
    store->addTagID(work.tagID, id);
    store->addTagID(home.tagID, id);
    store->addTagID(-1, id);
    EXPECT_EQ(store->tagIDListOfBookmarkID(id), QList<qint64>({work.tagID, home.tagID}));
    EXPECT_EQ(store->tagListOfBookmark(bookmark), QStringList({"work", "home"}));
    // Linking 0 works the other way round as well: it clears both real tags at once.
    store->addTagID(0, id);
    EXPECT_EQ(store->tagIDListOfBookmarkID(id), QList<qint64> {0});

    store->addTagID(work.tagID, id);
    // Taking away the last real tag puts the 0 link back, so the bookmark stays filed somewhere.
    store->deleteTagID(work.tagID, id);
    EXPECT_EQ(store->tagIDListOfBookmarkID(id), QList<qint64> {0});

    // Replacing with no tags leaves the bookmark filed under "Unfiled", not without a link.
    store->updateTagIDs({work.tagID, home.tagID}, {id});
    EXPECT_EQ(store->tagIDListOfBookmarkID(id).size(), 2);
    store->updateTagIDs({}, {id});
    EXPECT_EQ(store->tagIDListOfBookmarkID(id), QList<qint64> {0});

    // Deleting a tag files its bookmarks under "Unfiled"; the reserved tags cannot be deleted.
    store->addTagID(home.tagID, id);
    store->deleteBookmarkTagModel(home);
    EXPECT_EQ(store->tagIDListOfBookmarkID(id), QList<qint64> {0});
    EXPECT_EQ(store->tagIDFromTag(QStringLiteral("home")), XKBookmarkDataController::NSNotFound);
    store->deleteBookmarkTagModel(XKBookmarkTagModel::tagModelOfUnfiled());
    // The two reserved tags and "work" remain: "home" is gone, and the attempt on "Unfiled"
    // changed nothing.
    EXPECT_EQ(store->numberOfBookmarkTags(), 3);

    // Unlike deleteTagID, this leaves the bookmark with no link at all, not even the one to 0.
    store->deleteAllTagOfBookmark(bookmark);
    EXPECT_TRUE(store->tagIDListOfBookmarkID(id).isEmpty());
}

TEST_F(XKBookmarkTagsTest, TagListCountsAndReadsWithoutDuplicates)
{
    XKBookmarkTagModel work = newTag(QStringLiteral("work"));
    store->addBookmarkTagModel(work);
    XKBookmarkTagModel home = newTag(QStringLiteral("home"));
    store->addBookmarkTagModel(home);
    const XKBookmarkDataModel both = added(QStringLiteral("both"));
    store->addTagID(work.tagID, both);
    store->addTagID(home.tagID, both);
    const XKBookmarkDataModel loose = added(QStringLiteral("loose"));
    store->addTagID(0, loose);

    const QList<XKBookmarkTagModel> tags = store->bookmarkTagModelsList();
    ASSERT_EQ(tags.size(), 4);
    // Bookmarks are counted, not links: "both" has two links and "loose" one, so adding up links
    // would give 3 here.
    EXPECT_EQ(tags[0].bookmarkCountOfTag, 2); // All
    EXPECT_EQ(tags[1].bookmarkCountOfTag, 1); // Unfiled
    EXPECT_EQ(tags[2].tag, QStringLiteral("work"));
    EXPECT_EQ(tags[2].bookmarkCountOfTag, 1);
    // A null tag text and "All" both read without a filter, and a bookmark with two tags is still
    // returned once.
    EXPECT_EQ(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, QString()).size(), 2);
    EXPECT_EQ(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, QStringLiteral("All")).size(), 2);
    EXPECT_EQ(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, QStringLiteral("work")).size(), 1);
    // An unknown tag name gives an empty list and does not fall back to reading everything.
    EXPECT_TRUE(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, QStringLiteral("nothing")).isEmpty());
    EXPECT_EQ(store->numberOfBookmarkmarksFromTag(&work), 1);
}

TEST_F(XKBookmarkTagsTest, TagTextChecks)
{
    XKBookmarkTagModel work = newTag(QStringLiteral("work"));
    store->addBookmarkTagModel(work);
    // Blank text counts as empty, reserved words match without regard to case and include a Korean
    // one, and the length limit is inclusive: 40 units pass and 41 do not. "work" is refused
    // because it was added just above.
    const std::vector<std::pair<QString, BookmarkTagCheckResult>> cases = {
        {QStringLiteral("   "), BookmarkTagCheckResult::empty},
        {QString(), BookmarkTagCheckResult::empty},
        {QStringLiteral("a,b"), BookmarkTagCheckResult::hasComma},
        {QStringLiteral("all"), BookmarkTagCheckResult::reserved},
        {QStringLiteral("미분류"), BookmarkTagCheckResult::reserved},
        {QStringLiteral("work"), BookmarkTagCheckResult::exists},
        {QString(41, u'x'), BookmarkTagCheckResult::tooLong},
        {QString(40, u'x'), BookmarkTagCheckResult::acceptable},
    };
    for (const auto& [text, result] : cases)
        EXPECT_EQ(store->checkTagString(text), result) << text.toStdString();
}

TEST_F(XKBookmarkTagsTest, ImportLinksTagsAndCreatesMissingOnes)
{
    XKBookmarkDataModel bookmark = bookmarkOf(QStringLiteral("imported"));
    // The order of the names decides the result: "travel" is linked first and "ALL" after it,
    // which drops the "travel" link again.
    store->importBookmark(bookmark, QStringList({"travel", "ALL"}));
    // The identifier of the imported bookmark is looked up by matching its content; a null answer
    // would mean that no such record exists.
    const QString id = store->isBookmarkModelDuplicateWithBookmarkRecord(bookmark);
    ASSERT_FALSE(id.isNull());
    // "ALL" is a reserved word and files under "Unfiled", which the next tag takes back.
    EXPECT_EQ(store->tagListOfBookmark(*store->bookmarkModelFromBookmarkID(id)), QStringList {"Unfiled"});
    // Importing the same bookmark again reuses its record and only changes its tags, so the read
    // below still finds one bookmark.
    store->importBookmark(bookmark, QStringList {"travel"});
    EXPECT_EQ(store->tagListOfBookmark(*store->bookmarkModelFromBookmarkID(id)), QStringList {"travel"});
    EXPECT_EQ(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, {}).size(), 1);
    // With no tag list at all, as opposed to a list of names, the bookmark does not turn up in the
    // unfiltered read.
    store->importBookmark(bookmarkOf(QStringLiteral("without tags")), std::nullopt);
    EXPECT_EQ(store->readBookmarkModelsWithStartDate({}, {}, {}, 0, {}).size(), 1);
}

TEST_F(XKBookmarkTagsTest, TagIdentifierTextsOfVersion12)
{
    // An identifier text has a comma at both ends and between identifiers. No text at all reads as
    // "Unfiled", and -1 is dropped from a list.
    EXPECT_EQ(XKBookmarkDataController::arrayOfTagIDFromV12TagIDString(QStringLiteral(",0,")), QList<qint64> {0});
    EXPECT_EQ(XKBookmarkDataController::arrayOfTagIDFromV12TagIDString(QString()), QList<qint64> {0});
    EXPECT_EQ(
        XKBookmarkDataController::arrayOfTagIDFromV12TagIDString(QStringLiteral(",1,-1,3,")), QList<qint64>({1, 3}));
    // Removing the only identifier leaves 0 in its place, the same rule that the links follow.
    EXPECT_EQ(XKBookmarkDataController::removeTagID(3, QStringLiteral(",3,")), QStringLiteral(",0,"));
    EXPECT_EQ(XKBookmarkDataController::removeTagID(3, QStringLiteral(",1,3,")), QStringLiteral(",1,"));
    EXPECT_EQ(store->tagIDStringFromTagString(QStringLiteral("All,Unfiled")), QStringLiteral(",-1,0,"));
    EXPECT_EQ(store->tagIDStringFromTagString(QString()), QStringLiteral(",,"));
    XKBookmarkTagModel work = newTag(QStringLiteral("work"));
    store->addBookmarkTagModel(work);
    // An unknown name is not skipped here: it holds its place with the largest qint64 value. The
    // way back, below, does skip the unknown identifier 7, and it keeps 0 beside a real tag.
    EXPECT_EQ(store->tagIDStringFromTagString(QStringLiteral("work,gone")), QStringLiteral(",1,9223372036854775807,"));
    EXPECT_EQ(store->tagStringFromTagIDString(QStringLiteral(",1,0,7,")), QStringLiteral("work,Unfiled"));
}

} // namespace
