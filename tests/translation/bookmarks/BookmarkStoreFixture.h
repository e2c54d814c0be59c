/*
 * Gives each test a store of its own in a temporary folder: SetUp opens it before the test body
 * runs, and the path helpers let a test reach the same database file with bare SQL. Records are
 * built by bookmarkOf, or built and put into the store in one go by added.
 */
#pragma once

// A bookmark store in a temporary folder, with a helper that adds a bookmark of a few fields.

#include "tests/translation/bookmarks/BookmarkDatabaseFiles.h"
#include "translation/bookmarks/XKBookmarkDataController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

class BookmarkStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrorPtr error;
        store = XKBookmarkDataController::openInFolder(folder(), &error);
        ASSERT_TRUE(store) << ErrorCustomText(error);
    }

    QString folder() const { return QDir(m_folder.path()).filePath(QStringLiteral("Xeldora")); }
    QString databasePath() const { return QDir(folder()).filePath(QStringLiteral("BookMarkerDB.db")); }

    static XKBookmarkDataModel bookmarkOf(const QString& word, qint64 type = XKBookmarkDataModel::kTypeWord,
        const QString& sourceLanguage = QStringLiteral("en"))
    {
        XKBookmarkDataModel bookmark;
        bookmark.sourcePhrase = word;
        bookmark.targetPhrase = word + QStringLiteral(" (translated)");
        bookmark.sourceLanguage = sourceLanguage;
        bookmark.targetLanguage = QStringLiteral("de");
        // The identifier and the time stay unset, for addBookmark to fill in.
        bookmark.bookmarkType = type;
        return bookmark;
    }

    // Adds the bookmark and answers it as stored.
    XKBookmarkDataModel added(const QString& word, qint64 type = XKBookmarkDataModel::kTypeWord)
    {
        XKBookmarkDataModel bookmark = bookmarkOf(word, type);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(store->addBookmark(bookmark)) << word.toStdString();
        return bookmark;
    }

    static std::string ErrorCustomText(const ErrorPtr& error)
    {
        return error ? error->description().toStdString() : "";
    }

    QTemporaryDir m_folder;
    // Declared after m_folder so that it is destroyed first, before the folder with its database
    // is removed.
    std::unique_ptr<XKBookmarkDataController> store;
};
