#pragma once

// Presents the add-bookmark sheet, centred and modal, and hands the chosen rating and group
// identifiers to the completion when the user adds or updates; cancelling or closing the window
// calls nothing. Returns when the sheet has closed.
//
// Main thread only.

#include <QList>

#include <functional>

class XKBookmarkDataController;

class BookmarkCoordinator {
public:
    using Completion = std::function<void(qint64 rating, const QList<qint64>& tagIDs)>;

    // The groups come from the shared bookmark store.
    static void presentAddBookmarkWindowWithRating(
        qint64 rating, const QList<qint64>& tagIDs, bool isUpdate, const Completion& completion);
    static void presentAddBookmarkWindowWithRating(qint64 rating, const QList<qint64>& tagIDs, bool isUpdate,
        const Completion& completion, XKBookmarkDataController* store);
};
