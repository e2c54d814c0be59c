#pragma once

// The result codes every engine entry point answers; zero or more is success (some entry points
// answer a count or a line height).

#include <cstdint>

enum OcrResultCode : int32_t {
    OcrFailure = -1, // bad argument (no image, no output, non-positive capacity) or no memory
    OcrNoLanguageData = -2, // the language data cannot be loaded, or the entry point does not handle the language
    OcrNoLine = -3, // no text line, or none at the given point
    OcrLineFailed = -4, // line recognition failed, or no phrase at the given point
    OcrCancelled = -6, // a pending cancel request was taken
    OcrNotOneBit = -12, // the image is not a 1-bit image
};
