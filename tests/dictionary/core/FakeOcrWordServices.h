#pragma once

// The OCR engine's word services as a test arranges them: base forms and StarDict entries from maps,
// with a record of the StarDict files opened, so that look-ups can be tested without the engine.

#include "dictionary/core/OcrWordServices.h"
#include "foundation/errors/ErrorCustom.h"

#include <QHash>

class FakeOcrWordServices : public OcrWordServices {
public:
    QHash<QString, qint32> modeMasks;
    QHash<QString, QString> baseForms; // word -> base form, for every mask
    QHash<QString, QStringList> starDictEntries; // phrase -> data texts of the open dictionary
    QStringList openedFiles; // index and data file of each open call, in order
    bool isOpen = false;

    qint32 modeMaskFromString(const QString& mlsLanguageID) override { return modeMasks.value(mlsLanguageID); }

    std::optional<QString> prototypeWordFromString(const QString& word, qint32 /*modeMask*/) override
    {
        const auto found = baseForms.constFind(word);
        return found == baseForms.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    bool convertStarDictIdxFile(
        const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error) override
    {
        if (!sourceIdxFilePath.isEmpty() && !targetIdxFilePath.isEmpty())
            return true;
        ErrorCustom::makeErrorWithReason(error, QStringLiteral("CXOCRController"),
            ErrorCustom::kCodeParameterInvalidity, __LINE__,
            QStringLiteral("sourceIdxFilePath:(null) is nil or length 0"), false,
            ErrorCustom::kReasonParameterInvalidity);
        return false;
    }

    bool openStarDictFileMappingWithIdxFile(
        const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* /*error*/) override
    {
        openedFiles << idxFilePath << dictFilePath;
        isOpen = true;
        return true;
    }

    std::optional<QStringList> dictionaryResultArrayFromStarDictWithSourcePhrase(
        const QString& sourcePhrase, ErrorPtr* /*error*/) override
    {
        const auto found = starDictEntries.constFind(sourcePhrase);
        if (!isOpen || found == starDictEntries.constEnd())
            return std::nullopt;
        return *found;
    }

    void closeStarDictFileMapping() override { isOpen = false; }
};
