#pragma once

// A phrase stored as a bookmark. Plain data, copied by value; the store fills BookmarkID and, when
// it is 0, BookmarkAddTime when it adds the bookmark.

#include "translation/bookmarks/XKDictionaryPhraseModel.h"

#include <QMetaType>
#include <QStringList>

struct XKBookmarkDataModel : XKDictionaryPhraseModel {
    static constexpr qint64 kTypeNone = 0;
    static constexpr qint64 kTypeWord = 1;
    static constexpr qint64 kTypeSentence = 2;

    QString BookmarkID;
    double BookmarkAddTime = 0; // seconds since 2001-01-01 00:00:00 UTC; 0 is "not set yet"
    qint64 bookmarkType = kTypeNone;
    qint64 rating = 0; // stars, 0-5
    QString tags; // tag texts joined by ","; the store neither fills nor stores it

    // A bookmark of the phrase's fields, with the bookmark fields of a new record.
    static XKBookmarkDataModel bookmarkModelFromDictionaryPhrase(const XKDictionaryPhraseModel& phrase);

    QString description() const;
    QStringList arrayFromTagString(const QString& tagString) const;
    QString tagStringFromArray(const QStringList& tagArray) const;
};

Q_DECLARE_METATYPE(XKBookmarkDataModel)
