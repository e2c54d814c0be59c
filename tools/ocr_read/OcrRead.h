#pragma once

// What ocr_read does with a request: the image read and handed to the OCR facade in the mode
// asked for, and the text it answers.

#include "tools/ocr_read/OcrReadRequest.h"

#include <QList>
#include <QString>

#include <optional>

struct OcrReadOutcome {
    enum Status { Read, NothingRead, Failed, NotReadYet };
    Status status = Failed;
    QString text; // the text read, or the reason it was not
};

// Page: the page model's text, blocks in reading order, each line on a line of its own. Line: the
// phrases of the image joined by spaces. Barcode: the barcode's text.
OcrReadOutcome readWithFacade(const OcrReadRequest& request);

struct ReadableLanguage {
    QString name; // "French", "ChineseSimplified"
    uint32_t code; // the language code, 6 for French
    uint32_t modeMask;
};

// The languages the installed engine reads (a recogniser stands behind them), in the order of
// their codes; a text direction of Chinese and Japanese is not a language of its own.
QList<ReadableLanguage> readableLanguages();

// The language read when none is asked for: English while it reads, else the first readable one;
// none when the engine reads no language.
std::optional<uint32_t> defaultReadableLanguage();

// The request as the program runs it once the engine is installed: the default language put in
// where none was asked for, a language the engine has no recogniser for refused (NotReadYet, with a
// sentence that says so; a barcode needs none), else readWithFacade's outcome.
OcrReadOutcome readAsAsked(OcrReadRequest request);
