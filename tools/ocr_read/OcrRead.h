#pragma once

// What ocr_read does with a request: the image read and handed to the OCR facade in the mode
// asked for, and the text it answers.

#include "tools/ocr_read/OcrReadRequest.h"

#include <QString>

#include <optional>

struct OcrReadOutcome {
    enum Status { Read, NothingRead, Failed };
    Status status = Failed;
    QString text; // the text read, or the reason it was not
};

// Page: the page model's text, blocks in reading order, each line on a line of its own. Line: the
// phrases of the image joined by spaces. Barcode: the barcode's text.
OcrReadOutcome readWithFacade(const OcrReadRequest& request);
