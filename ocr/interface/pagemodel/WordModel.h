#pragma once

// One word of a recognised line: its frame in image pixels (rows from the top) and its text. In the
// models the facade builds, a word holds one recognised character. Plain data.

#include "platform/core/KeyedArchive.h"

#include <QRectF>
#include <QString>

#include <optional>

struct WordModel {
    static inline const QString kClassName = QStringLiteral("WordModel");

    QRectF frame;
    QString word; // null when none

    bool operator==(const WordModel& other) const = default;

    // "WordModel:%@ Frame(x:%f y:%f w:%f h:%f)\n"
    QString description() const;

    // Keys "WordModelKey_Word" and the four "WordModelKey_Frame..." numbers.
    KeyedArchive::Object encodeWithCoder() const;
    // Empty when the object is of another class or a field holds a value of the wrong kind.
    static std::optional<WordModel> initWithCoder(const KeyedArchive::Object& coder);
};
