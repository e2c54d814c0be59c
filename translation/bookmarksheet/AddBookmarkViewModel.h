#pragma once

// The group list of the add-bookmark sheet: every bookmark group but "All", in the store's order,
// and which rows are ticked, in the order they were ticked. "Unfiled" stands alone: ticking it
// unticks the others, ticking another unticks it, and when nothing is left ticked it is ticked again.

#include "translation/bookmarks/XKBookmarkTagModel.h"

#include <QList>
#include <QString>

class XKBookmarkDataController;

class AddBookmarkViewModel {
public:
    // Reads the groups of the store (nothing without one) and ticks the rows of the identifiers.
    void loadGroupsWithSelectedIDs(XKBookmarkDataController* store, const QList<qint64>& selectedIDs);
    qint64 groupCount() const { return m_availableTags.size(); }
    QString groupNameWithIndex(qint64 row) const;
    void setGroupSelected(bool selected, qint64 row);
    bool isGroupSelectedWithIndex(qint64 row) const { return m_selectedIndexes.contains(row); }
    QList<qint64> selectedTagIDs() const;
    qint64 unfiledIndex() const { return m_unfiledIndex; }

private:
    QList<XKBookmarkTagModel> m_availableTags;
    QList<qint64> m_selectedIndexes;
    qint64 m_unfiledIndex = -1;
};
