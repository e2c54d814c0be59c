/*
 * Builds the record used before start-up installs the engine, its slots filled with generic
 * lambdas that accept whatever arguments the slot passes, ignore them and leave the output buffers
 * as they were.
 */
#include "ocr/interface/OcrRecognitionEntries.h"

#include "ocr/core/OcrResultCodes.h"

OcrRecognitionEntries OcrRecognitionEntries::notAvailable()
{
    OcrRecognitionEntries entries;
    // The explicit int32_t makes the lambda return the slot's own type instead of the constant's.
    entries.phraseAtPoint = [](auto&&...) { return int32_t {OcrNoLanguageData}; };
    entries.phraseBetweenPoints = [](auto&&...) { return int32_t {OcrNoLanguageData}; };
    entries.phrasesOfImage = [](auto&&...) { return int32_t {OcrNoLanguageData}; };
    entries.contextModel = [](auto&&...) { return int32_t {OcrNoLanguageData}; };
    entries.snapshotLines = [](auto&&...) { return int32_t {OcrNoLanguageData}; };
    entries.penCameraPhrase = [](auto&&...) { return int32_t {OcrNoLanguageData}; };
    return entries;
}
