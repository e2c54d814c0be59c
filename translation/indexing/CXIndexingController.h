#pragma once

// Files a text under an index letter in one of eight index styles (IndexLetterTables.h), lists a
// style's letters for an index bar, and gives phonetic readings: the kana reading of a Japanese
// word (style 4, from "cxkkc.dat" in the resources folder) and the Hangul reading of Hanja
// (style 5).
//
// Threads: every operation may be called from any thread; one recursive lock of the shared
// instance serialises them, so readings are made one at a time. The instance has no other state.

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

class CXIndexingController {
public:
    static constexpr char16_t kNoLetter = 0xFFFF;
    inline static const QString kNoIndex = QStringLiteral("#");

    static CXIndexingController& shareInstance();

    // Each letter of the style -> the text of its members; empty for a style outside 0-7.
    static QMap<QString, QString> indexLookupDictionaryForStyle(int style);
    // Each member -> its letter.
    static QHash<QString, QString> indexReverseLookupDictionaryForStyle(int style);
    // Style 4: every reading of the text other than the text itself; none for another style, an
    // empty text, a text that does not begin with a CJK character, or when no reading remains.
    static std::optional<QStringList> phoneticsOfString(const QString& text, int style);

    // The index letter of the text, 0xFFFF for none.
    char16_t indexAliasOfString(const QString& text, int style);
    // The letter as text, the stroke count in decimal for style 3, "#" for none.
    QString indexOfString(const QString& text, int style);
    // The style's letters in the user's sort order, then "#".
    QStringList indexsForStyle(int style);
    // The first reading of the text in style 4 (kana) or 5 (Hangul); a null text for another style,
    // an empty text, or one that does not begin with a CJK character; an empty text when the
    // kana-kanji file is not available.
    QString phoneticOfString(const QString& text, int style);
    // The Thai consonant of an index 0-43, else 0xFFFF.
    char16_t thaiIndexAliasFromResult(int index);

private:
    CXIndexingController() = default;
    // The reading text of a word (readings each followed by "|"), at most its first 512 units.
    static QString kanaReadingText(const QString& text);

    static QRecursiveMutex s_lock;
};
