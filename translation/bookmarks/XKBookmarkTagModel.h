#pragma once

// A bookmark group (tag). Two are reserved: -1 "All", which stands for every bookmark and is never
// linked, and 0 "Unfiled", the tag of a bookmark without another. Plain data, copied by value.

#include <QString>

struct XKBookmarkTagModel {
    inline static const QString kAll = QStringLiteral("All");
    inline static const QString kUnfiled = QStringLiteral("Unfiled");
    static constexpr qint64 kAllTagID = -1;
    static constexpr qint64 kUnfiledTagID = 0;

    QString tag;
    qint64 tagID = 0;
    qint64 orderIndex = 0;
    qint64 bookmarkCountOfTag = 0;

    static XKBookmarkTagModel tagModelOfAll();
    static XKBookmarkTagModel tagModelOfUnfiled();
    // True for "All" and "Unfiled" in any language the program knows, in any case.
    static bool isTagStringPreservedWord(const QString& text);
};
