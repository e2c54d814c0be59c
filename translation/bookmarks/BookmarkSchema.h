#pragma once

// The bookmark database's tables at each schema version, and the statements that more than one
// file of the store runs. Values always go in as bound parameters ("?"), never as text.

#include <QString>
#include <QVariantList>

namespace BookmarkSchema {

inline const QString kFileName = QStringLiteral("BookMarkerDB");
inline const QString kFolderName = QStringLiteral("Xeldora");

// Version 1.3, the current one.
inline const QString kCreateBookmark = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS tbBookmark (Row INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT, WordDescription TEXT, "
    "sourceLanguage TEXT, targetLanguage TEXT, ModifyTimes double, translateSourceType INTEGER, searchCount INTEGER "
    "DEFAULT(0), bookmarkType INTEGER DEFAULT (1), rating INTEGER DEFAULT(0), webContent TEXT, specialDictName TEXT, "
    "BookmarkID TEXT UNIQUE);");
inline const QString kCreateFirstLetter = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS tbFirstLetterOfBookmark (Row INTEGER PRIMARY KEY AUTOINCREMENT, BookmarkID TEXT, "
    "English SMALLINT, Zuyin SMALLINT, Hanpin SMALLINT, Hiragana SMALLINT, Hangul SMALLINT);");
inline const QString kCreateTags
    = QStringLiteral("CREATE TABLE IF NOT EXISTS tbBookmarkTags (TagID INTEGER, Tag TEXT, OrderIndex INTEGER);");
inline const QString kCreateTagLinks
    = QStringLiteral("CREATE TABLE IF NOT EXISTS tbTagIDOfBookmark (BookmarkID TEXT, TagID INTEGER);");

// Version 1.2's bookmark table: the tags as a tag-identifier text, no search count.
inline const QString kCreateBookmarkV12 = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS tbBookmark (Row INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT, WordDescription TEXT, "
    "sourceLanguage TEXT, targetLanguage TEXT, ModifyTimes double, translateSourceType INTEGER, bookmarkType INTEGER "
    "DEFAULT (1), rating INTEGER DEFAULT(0), webContent TEXT, specialDictName TEXT, BookmarkID TEXT UNIQUE, TagID "
    "TEXT);");

inline const QString kInsertTag = QStringLiteral("INSERT INTO tbBookmarkTags(TagID, Tag, OrderIndex) VALUES(?, ?, ?)");
inline const QString kInsertFirstLetter = QStringLiteral("INSERT INTO tbFirstLetterOfBookmark(BookmarkID, English, "
                                                         "Zuyin, Hanpin, Hiragana, Hangul) VALUES(?, ?, ?, ?, ?, ?)");

// A statement with its values.
struct Command {
    QString text;
    QVariantList values;
};

} // namespace BookmarkSchema
