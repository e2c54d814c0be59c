/*
 * Keeps the group rows and the ticked rows of the sheet. Loading fills both from the store, later
 * ticks change only the row list, and selectedTagIDs turns rows back into identifiers. Ticks are
 * held as row numbers, so they are valid only for the list they were loaded with.
 */
#include "translation/bookmarksheet/AddBookmarkViewModel.h"

#include "translation/bookmarks/XKBookmarkDataController.h"
#include "translation/bookmarksheet/BookmarkSheetText.h"

void AddBookmarkViewModel::loadGroupsWithSelectedIDs(XKBookmarkDataController* store, const QList<qint64>& selectedIDs)
{
    m_availableTags.clear();
    m_selectedIndexes.clear();
    m_unfiledIndex = -1;
    const QList<XKBookmarkTagModel> tags
        = store ? store->bookmarkTagModelsListWithStartDate({}, {}) : QList<XKBookmarkTagModel> {};
    for (const XKBookmarkTagModel& tag : tags) {
        if (tag.tagID == XKBookmarkTagModel::kAllTagID)
            continue;
        if (tag.tagID == XKBookmarkTagModel::kUnfiledTagID)
            m_unfiledIndex = m_availableTags.size();
        // The size before the append below is the row this tag is about to get. If the store lists
        // All, 0 and 7, and 7 is selected, row 1 is ticked.
        if (selectedIDs.contains(tag.tagID))
            m_selectedIndexes.append(m_availableTags.size());
        m_availableTags.append(tag);
    }
    if (m_selectedIndexes.isEmpty() && m_unfiledIndex >= 0)
        m_selectedIndexes.append(m_unfiledIndex);
}

QString AddBookmarkViewModel::groupNameWithIndex(qint64 row) const
{
    if (row < 0 || row >= m_availableTags.size())
        return QString();
    const QString& tag = m_availableTags.at(row).tag;
    return tag.isEmpty() ? BookmarkSheetText::text(QStringLiteral("MLS_Unfiled")) : tag;
}

void AddBookmarkViewModel::setGroupSelected(bool selected, qint64 row)
{
    if (row < 0 || row >= m_availableTags.size())
        return;
    if (selected) {
        // Without an Unfiled group m_unfiledIndex is -1, which no valid row equals, so the other
        // ticks stay untouched.
        if (row == m_unfiledIndex)
            m_selectedIndexes.clear();
        else
            m_selectedIndexes.removeAll(m_unfiledIndex);
        if (!m_selectedIndexes.contains(row))
            m_selectedIndexes.append(row);
        return;
    }
    m_selectedIndexes.removeAll(row);
    // Unticking Unfiled when it is the only tick puts it straight back.
    if (m_selectedIndexes.isEmpty() && m_unfiledIndex >= 0)
        m_selectedIndexes.append(m_unfiledIndex);
}

QList<qint64> AddBookmarkViewModel::selectedTagIDs() const
{
    QList<qint64> ids;
    for (const qint64 row : m_selectedIndexes)
        ids.append(m_availableTags.at(row).tagID);
    return ids;
}
