#pragma once

// Base forms of words ("stopped" -> "stop") through the OCR engine's word services
// (OcrWordServices), for the dictionary look-ups that retry a missed word in its dictionary form.
// Without installed word services no word has a base form. Any thread may call; the word services
// derive one base form at a time in the process.

#include "platform/core/Error.h"

#include <QString>

#include <optional>

class PrototypeWordController {
public:
    PrototypeWordController() = delete;

    // The text with every word (split at each blank, so two blanks keep an empty word between them)
    // replaced by its base form, or kept where it has none. None, with an error (code 2) in the slot,
    // for a null text or language.
    static QString prototypeStringFromString(const QString& text, const QString& language, ErrorPtr* error);
    // The base form of one word in an MLSLanguageID; none when the word has none.
    static std::optional<QString> prototypeWordFromString(const QString& word, const QString& languageID);
};
