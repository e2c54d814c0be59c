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

// Beside the tables of 1.3: each word case-folded for the searches, written with the word by the
// store and, for rows written without it (an older build of the program), when the store opens. A
// writer that changes a word without it leaves no stale fold: the trigger clears it, and a search
// folds a row without one as it reads it.
inline const QString kFoldedWordColumn = QStringLiteral("foldedWord");
inline const QString kAddFoldedWord = QStringLiteral("ALTER TABLE tbBookmark ADD COLUMN foldedWord TEXT");
inline const QString kFillFoldedWords
    = QStringLiteral("UPDATE tbBookmark SET foldedWord = lorimel_fold(word) WHERE foldedWord IS NULL");
inline const QString kCreateFoldedWordTrigger = QStringLiteral(
    "CREATE TRIGGER IF NOT EXISTS tbBookmarkStaleFold AFTER UPDATE OF word ON tbBookmark WHEN NEW.word IS NOT "
    "OLD.word AND NEW.foldedWord IS OLD.foldedWord BEGIN UPDATE tbBookmark SET foldedWord = NULL WHERE Row = "
    "NEW.Row; END");
// The word as the searches compare it, and as they fold it in a file without the column.
inline const QString kFoldOfWord = QStringLiteral("lorimel_fold(tbBookmark.word)");
inline const QString kFoldedWord = QStringLiteral("coalesce(tbBookmark.foldedWord, lorimel_fold(tbBookmark.word))");

inline const QString kInsertTag = QStringLiteral("INSERT INTO tbBookmarkTags(TagID, Tag, OrderIndex) VALUES(?, ?, ?)");
inline const QString kInsertFirstLetter = QStringLiteral("INSERT INTO tbFirstLetterOfBookmark(BookmarkID, English, "
                                                         "Zuyin, Hanpin, Hiragana, Hangul) VALUES(?, ?, ?, ?, ?, ?)");

// A statement with its values.
struct Command {
    QString text;
    QVariantList values;
};

} // namespace BookmarkSchema
