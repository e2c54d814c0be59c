#pragma once

// A recognised phrase or character with its rectangle in image pixels, as the facade answers its
// phrase results, and its property-list form: {"phraseString": the text, "phraseRect": the
// rectangle as "{{x, y}, {width, height}}"}. Plain data.

#include <QRectF>
#include <QString>
#include <QVariantMap>

struct CXPhraseInfo {
    QString phraseString; // null when none
    QRectF phraseRect;

    CXPhraseInfo() = default;
    CXPhraseInfo(QString string, const QRectF& rect);

    // The string under "phraseString" (a null text when missing or not a text) and the rectangle
    // read from the text under "phraseRect" (a zero rectangle when missing or unreadable).
    static CXPhraseInfo initWithSerialization(const QVariantMap& serialization);
    // Without a phrase string the "phraseString" key is left out.
    QVariantMap serialize() const;

    // "x:%.1f y:%.1f w:%.1f h:%.1f (Phrase:%@)"
    QString description() const;
    QString debugDescription() const { return description(); }

    // Equal rectangles and equal strings; a null string on the receiver equals nothing.
    bool isEqualToCXPhraseInfo(const CXPhraseInfo& other) const;
    bool operator==(const CXPhraseInfo& other) const { return isEqualToCXPhraseInfo(other); }
};
