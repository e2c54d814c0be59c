/*
 * Builds the two reserved groups and recognises their names in several languages.
 */
#include "translation/bookmarks/XKBookmarkTagModel.h"

#include <QStringList>

XKBookmarkTagModel XKBookmarkTagModel::tagModelOfAll()
{
    return {kAll, kAllTagID, 0, 0};
}

XKBookmarkTagModel XKBookmarkTagModel::tagModelOfUnfiled()
{
    return {kUnfiled, kUnfiledTagID, 0, 0};
}

bool XKBookmarkTagModel::isTagStringPreservedWord(const QString& text)
{
    if (text.isNull())
        return false;
    static const QStringList words
        = QStringLiteral("All,全部,全部,すべて,모두,Unfiled,未分類,未分类,未分類,미분류").split(u',');
    // Both sides are lower-cased, so "ALL" matches "All"; the whole text must match, so "All
    // books" does not.
    const QString lower = text.toLower();
    for (const QString& word : words) {
        if (word.toLower() == lower)
            return true;
    }
    return false;
}
