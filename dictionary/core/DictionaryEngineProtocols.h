#pragma once

// What an engine offers besides the base: DictionaryProtocol for the engines that look words up,
// TranslationProtocol for those that translate texts. An engine derives from the ones it offers; the
// look-up asks its shared instance with dynamic_cast. Both calls block the calling thread until the
// answer is there, so they are made off the main thread.

#include "platform/core/Error.h"

#include <QString>

class DictionaryProtocol {
public:
    virtual ~DictionaryProtocol() = default;
    // The dictionary entry of a word between two MLSLanguageIDs; null with an error when none.
    virtual QString dictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
        = 0;
};

class TranslationProtocol {
public:
    virtual ~TranslationProtocol() = default;
    // The translation of a text between two MLSLanguageIDs; null with an error when none.
    virtual QString translationWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
        = 0;
};
