#include "translation/bookmarksheet/BookmarkCoordinator.h"

#include "translation/bookmarks/XKBookmarkDataController.h"
#include "translation/bookmarksheet/AddBookmarkWindowController.h"

#include <QGuiApplication>
#include <QScreen>

void BookmarkCoordinator::presentAddBookmarkWindowWithRating(
    qint64 rating, const QList<qint64>& tagIDs, bool isUpdate, const Completion& completion)
{
    presentAddBookmarkWindowWithRating(
        rating, tagIDs, isUpdate, completion, XKBookmarkDataController::sharedInstance());
}

void BookmarkCoordinator::presentAddBookmarkWindowWithRating(qint64 rating, const QList<qint64>& tagIDs, bool isUpdate,
    const Completion& completion, XKBookmarkDataController* store)
{
    AddBookmarkWindowController sheet(isUpdate, rating, tagIDs, store);
    // The panel it is asked from stays above other windows; the sheet, which the user must answer
    // first, stands above the panel, as an alert does.
    sheet.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = sheet.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        sheet.move(frame.topLeft());
    }
    if (sheet.exec() == AddBookmarkWindowController::kResponseAdd && completion)
        completion(sheet.selectedRating(), sheet.selectedIDs());
}
