// The add-bookmark sheet: the group list's "Unfiled" rule, the stars, and how its modal run ends:
// Add hands over rating and groups, Cancel and closing the window hand over nothing.

#include "tests/support/EventLoopWait.h"
#include "translation/bookmarks/XKBookmarkDataController.h"
#include "translation/bookmarksheet/AddBookmarkWindowController.h"
#include "translation/bookmarksheet/BookmarkCoordinator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Gives each test a bookmark store in its own temporary folder, with two groups whose ids sit in
// tagIDs in creation order, Work at 0 and Travel at 1. Two tests drive the group view model and
// the star view directly. The other two go through runSheet, which queues an action, starts the
// coordinator's modal run and returns what its callback received; an empty optional means the
// callback was not called.
class BookmarkSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = XKBookmarkDataController::openInFolder(folder.path(), nullptr);
        ASSERT_NE(store, nullptr);
        for (const QString& name : {QStringLiteral("Work"), QStringLiteral("Travel")}) {
            XKBookmarkTagModel tag;
            tag.tag = name;
            tag.tagID = 1; // any but the reserved 0 and -1: the store numbers it
            store->addBookmarkTagModel(tag);
            // Read after the add, which writes the new id into tag; taken earlier it would be the
            // placeholder 1 for both groups.
            tagIDs.append(tag.tagID);
        }
    }

    // Runs the sheet and lets the block act on it while it is up.
    std::optional<std::pair<qint64, QList<qint64>>> runSheet(qint64 rating, const QList<qint64>& tags, bool update,
        const std::function<void(AddBookmarkWindowController&)>& act)
    {
        // Queued before the modal call, which returns only once the sheet has ended; the timer
        // fires in the event loop that runs meanwhile.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<AddBookmarkWindowController*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            // A failed ASSERT inside act leaves only act's own lambda, so control still reaches
            // the visibility check below.
            act(*sheet);
            // A failed step leaves no sheet running.
            if (sheet->isVisible())
                sheet->done(AddBookmarkWindowController::kResponseCancel);
        });
        std::optional<std::pair<qint64, QList<qint64>>> result;
        BookmarkCoordinator::presentAddBookmarkWindowWithRating(
            rating, tags, update, [&](qint64 chosen, const QList<qint64>& ids) { result.emplace(chosen, ids); },
            store.get());
        return result;
    }

    // Declared before store, so it is destroyed after it: the store is gone before its folder is
    // removed.
    QTemporaryDir folder;
    std::unique_ptr<XKBookmarkDataController> store;
    QList<qint64> tagIDs;
};

TEST_F(BookmarkSheet, UnfiledStandsAloneAndGroupsComeBackInTheOrderTheyWereTicked)
{
    AddBookmarkViewModel groups;
    groups.loadGroupsWithSelectedIDs(store.get(), {});
    ASSERT_EQ(groups.groupCount(), 3); // "Unfiled", "Work", "Travel"; never "All"
    const qint64 unfiled = groups.unfiledIndex();
    EXPECT_EQ(groups.selectedTagIDs(), QList<qint64> {XKBookmarkTagModel::kUnfiledTagID});
    // Holds for Unfiled at row 0 or 1: at 0 Work is row 1, at 1 Work is row 0, and Travel is row 2
    // either way.
    const qint64 work = unfiled == 0 ? 1 : 0;
    const qint64 travel = 2;
    // Travel is ticked before Work so that the expected order differs from the row order.
    groups.setGroupSelected(true, travel);
    groups.setGroupSelected(true, work);
    EXPECT_FALSE(groups.isGroupSelectedWithIndex(unfiled));
    EXPECT_EQ(groups.selectedTagIDs(), (QList<qint64> {tagIDs[1], tagIDs[0]}));
    groups.setGroupSelected(false, travel);
    groups.setGroupSelected(false, work);
    EXPECT_EQ(groups.selectedTagIDs(), QList<qint64> {XKBookmarkTagModel::kUnfiledTagID});
    groups.setGroupSelected(true, work);
    groups.setGroupSelected(true, unfiled);
    EXPECT_EQ(groups.selectedTagIDs(), QList<qint64> {XKBookmarkTagModel::kUnfiledTagID});
    // An index outside the list changes nothing: Unfiled stays the one selected group.
    groups.setGroupSelected(true, -1);
    EXPECT_EQ(groups.selectedTagIDs().size(), 1);
}

TEST_F(BookmarkSheet, StarsPreviewWhileHoveredAndKeepTheClickedRating)
{
    RatingStarView stars(0);
    // The array counts from 0, so the star at index 2 gives rating 3.
    stars.ratingButtonClicked(*stars.ratingStarsButtonArray().at(2));
    EXPECT_EQ(stars.rating(), 3u);
    stars.ratingStarsButtonArray().at(4)->mouseEntered();
    EXPECT_EQ(stars.shownRating(), 5u);
    stars.ratingStarsButtonArray().at(4)->mouseExited();
    EXPECT_EQ(stars.shownRating(), 3u);
    // Once locked, a click on the first star would show up as rating 1 if it still counted.
    stars.setIsChangeable(false);
    stars.ratingButtonClicked(*stars.ratingStarsButtonArray().at(0));
    EXPECT_EQ(stars.rating(), 3u);
}

TEST_F(BookmarkSheet, AddHandsOverTheRatingAndTheTickedGroups)
{
    const auto result = runSheet(0, {}, false, [&](AddBookmarkWindowController& sheet) {
        sheet.starView()->ratingButtonClicked(*sheet.starView()->ratingStarsButtonArray().at(3));
        // Row 2 is Travel, as in the view model; ticking it drops the preselected Unfiled, so one
        // id comes back.
        auto* travel = qobject_cast<QCheckBox*>(sheet.groupTableView()->cellWidget(2, 1));
        ASSERT_NE(travel, nullptr);
        travel->click();
        sheet.addButton()->click();
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first, 4);
    EXPECT_EQ(result->second, QList<qint64> {tagIDs[1]});
}

TEST_F(BookmarkSheet, CancelAndClosingTheWindowHandOverNothing)
{
    // The run starts with rating 2 and Work, so an empty result cannot be mistaken for empty input
    // handed back.
    EXPECT_FALSE(runSheet(2, {tagIDs[0]}, true, [](AddBookmarkWindowController& sheet) {
        EXPECT_TRUE(sheet.isUpdate());
        sheet.cancelButton()->click();
    }));
    // The window's own close ends the run as Cancel, rather than leaving it running.
    EXPECT_FALSE(runSheet(2, {tagIDs[0]}, true, [](AddBookmarkWindowController& sheet) { sheet.close(); }));
}

} // namespace
