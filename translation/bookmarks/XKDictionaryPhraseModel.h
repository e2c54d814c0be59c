#pragma once

// A looked-up or translated phrase with its translation, as the translation panel and the bookmark
// store hand it over. Plain data, copied by value.

#include <QString>

struct XKDictionaryPhraseModel {
    QString sourcePhrase;
    QString targetPhrase;
    QString sourceLanguage; // language identifiers as the dictionary names them
    QString targetLanguage;
    QString sourcePhonetic;
    QString targetPhonetic;
    qint64 translateSourceType = 0; // a TranslateSourceType value of the dictionary
    QString specialDictionaryName = QStringLiteral("");
    QString optionString = QStringLiteral("");
    qint64 searchCount = 1;

    // The phrase's fields and the name of its translate source, for logs.
    QString description() const;
    // "Google" .. "Lingoes" for 0-11, else "Unknown".
    static QString translateSourceName(qint64 translateSourceType);
};
