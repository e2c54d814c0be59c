// The bookmark of the panel's sentence and its translation, through the add-bookmark sheet.

#include "translation/bookmarksheet/BookmarkCoordinator.h"
#include "translation/panel/TranslationViewController.h"

#include <QPointer>

// Adds a bookmark for the sentence and its translation, or edits the stored one if the search
// finds it.
void TranslationViewController::onClickBookmark()
{
    m_translationViewModel.cancelTTS();
    const QString sentence = m_sourceTextView->toPlainText();
    const QString translation = m_translationTextView->toPlainText();
    QString storedID;
    qint64 storedRating = 0;
    QList<qint64> storedTags;
    // The results are read right below, so the search has to call back before it returns. Without
    // a call the ID stays empty and the add path is taken.
    m_translationViewModel.searchBookmarkWithSentence(
        sentence, translation, [&](const QString& bookmarkID, qint64 rating, const QList<qint64>& tagIDs) {
            storedID = bookmarkID;
            storedRating = rating;
            storedTags = tagIDs;
        });
    // The sheet runs modally; the panel may go while it is up.
    const QPointer<TranslationViewController> alive(this);
    if (!storedID.isEmpty()) {
        // The callback holds the locals by reference, so it may run only while this method is
        // still on the stack. Only rating and tags are updated.
        BookmarkCoordinator::presentAddBookmarkWindowWithRating(
            storedRating, storedTags, true, [&](qint64 rating, const QList<qint64>& tagIDs) {
                if (alive)
                    m_translationViewModel.updateBookmarkWithID(storedID, rating, tagIDs);
            });
        return;
    }
    BookmarkCoordinator::presentAddBookmarkWindowWithRating(
        0, {}, false, [&](qint64 rating, const QList<qint64>& tagIDs) {
            if (alive) {
                // The texts are read again on confirming, so the bookmark holds what the panel
                // shows then.
                m_translationViewModel.addBookmarkWithSentence(
                    m_sourceTextView->toPlainText(), m_translationTextView->toPlainText(), rating, tagIDs);
            }
        });
}
