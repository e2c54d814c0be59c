#pragma once

// One transaction of the bookmark store as a savepoint, so that a write made inside another (a
// migration step, a deletion of many bookmarks) nests in it. Rolled back unless committed.

#include "foundation/storage/CXSQLiteController.h"

class BookmarkTransaction {
public:
    BookmarkTransaction(CXSQLiteController& database, ErrorPtr* error)
        : m_database(database)
        , m_open(database.runCommand(QStringLiteral("SAVEPOINT bookmarks;"), error))
    {
    }
    ~BookmarkTransaction()
    {
        if (!m_open)
            return;
        m_database.runCommand(QStringLiteral("ROLLBACK TO bookmarks;"), nullptr);
        m_database.runCommand(QStringLiteral("RELEASE bookmarks;"), nullptr);
    }
    BookmarkTransaction(const BookmarkTransaction&) = delete;
    BookmarkTransaction& operator=(const BookmarkTransaction&) = delete;

    bool isOpen() const { return m_open; }
    bool commit(ErrorPtr* error)
    {
        if (!m_open || !m_database.runCommand(QStringLiteral("RELEASE bookmarks;"), error))
            return false;
        m_open = false;
        return true;
    }

private:
    CXSQLiteController& m_database;
    bool m_open;
};
