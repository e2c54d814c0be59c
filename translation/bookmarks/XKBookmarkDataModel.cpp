/*
 * Makes a bookmark out of a phrase, prints one for logs, and converts tags between a comma-joined
 * string and a list.
 */
#include "translation/bookmarks/XKBookmarkDataModel.h"

#include "platform/core/StringFormat.h"

XKBookmarkDataModel XKBookmarkDataModel::bookmarkModelFromDictionaryPhrase(const XKDictionaryPhraseModel& phrase)
{
    XKBookmarkDataModel bookmark;
    // Assigns only the base part, so the bookmark's own fields keep their defaults: no BookmarkID,
    // time 0, type none, rating 0.
    static_cast<XKDictionaryPhraseModel&>(bookmark) = phrase;
    return bookmark;
}

QString XKBookmarkDataModel::description() const
{
    const QString type = bookmarkType == kTypeNone ? QStringLiteral("None")
        : bookmarkType == kTypeWord                ? QStringLiteral("Word")
                                                   : QStringLiteral("Sentence");
    const QString own
        = StringFormat::format(QStringLiteral("BookmarkID:%@\nBookmarkAddTime:%lf\nBookmarkType:%@\nRating:%ld"),
            BookmarkID, BookmarkAddTime, type, rating);
    return StringFormat::format(QStringLiteral("%@%@\n"), XKDictionaryPhraseModel::description(), own);
}

QStringList XKBookmarkDataModel::arrayFromTagString(const QString& tagString) const
{
    // Empty parts are kept: "a,,b" gives three entries, and an empty string gives one empty entry
    // rather than an empty list.
    return tagString.split(u',');
}

QString XKBookmarkDataModel::tagStringFromArray(const QStringList& tagArray) const
{
    return tagArray.join(u',');
}
