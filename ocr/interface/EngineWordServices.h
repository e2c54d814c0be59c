#pragma once

// The dictionary's view of the OCR engine's word services (OcrWordServices) over the engine's own
// entry points: the mode masks of the "MLS_" language keys, base forms (OcrPrototypeWord, which
// loads the language data of the mask from the engine's data folder and releases it again), and
// the sorted StarDict index of ocr/words. Every call into the engine holds ocrEngineLock(). Errors
// have the domain "CXOCRController", code 2 and the message as their reason.
//
// It holds no state: the StarDict mapping it opens is the engine's, one per process.

#include "dictionary/core/OcrWordServices.h"

class EngineWordServices final : public OcrWordServices {
public:
    // The mask of the first key of the engine's list whose display name (its text in the default
    // string table) equals the given key's; 0 when none does.
    qint32 modeMaskFromString(const QString& mlsLanguageID) override;
    std::optional<QString> prototypeWordFromString(const QString& word, qint32 modeMask) override;
    bool convertStarDictIdxFile(
        const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error) override;
    // False with the error slot untouched when the files exist but cannot be mapped.
    bool openStarDictFileMappingWithIdxFile(
        const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* error) override;
    std::optional<QStringList> dictionaryResultArrayFromStarDictWithSourcePhrase(
        const QString& sourcePhrase, ErrorPtr* error) override;
    void closeStarDictFileMapping() override;
};
