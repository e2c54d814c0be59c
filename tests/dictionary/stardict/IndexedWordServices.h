/*
 * Answers StarDict calls from the real index functions instead of canned data. Conversion writes a
 * sorted index, opening maps it together with the definitions, look-up reads from that mapping,
 * and closing releases it. No handle passes between these calls: what is open is state of the
 * index functions, shared by all objects of this class, so a look-up reads whatever was opened
 * last.
 */
#pragma once

// The word services with the OCR engine's own sorted StarDict index behind them (ocr/words), base
// forms still from the fake's map: what the StarDict engine and importer meet in the program,
// without the engine's language data.

#include "../core/FakeOcrWordServices.h"

#include "ocr/words/StarDictIndex.h"

#include <QFile>

#include <array>

class IndexedWordServices : public FakeOcrWordServices {
public:
    bool convertStarDictIdxFile(
        const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error) override
    {
        // The encoded names are temporaries that live until the end of this statement, long enough
        // for the call. Zero means success here; any other result goes into the error text.
        const int result = ConvertStarDictIndex(
            QFile::encodeName(sourceIdxFilePath).constData(), QFile::encodeName(targetIdxFilePath).constData());
        if (result == 0)
            return true;
        return fail(
            error, StringFormat::format(QStringLiteral("error while converting idx file, errorCode:%i"), result));
    }

    bool openStarDictFileMappingWithIdxFile(
        const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* /*error*/) override
    {
        // Noted before the attempt, so failed openings are in the list too.
        openedFiles << idxFilePath << dictFilePath;
        // Success is 1 here, unlike the 0 of the conversion. A failure returns false and leaves
        // the error unset.
        return OpenStarDictMapping(
                   QFile::encodeName(idxFilePath).constData(), QFile::encodeName(dictFilePath).constData())
            == 1;
    }

    std::optional<QStringList> dictionaryResultArrayFromStarDictWithSourcePhrase(
        const QString& sourcePhrase, ErrorPtr* error) override
    {
        // Room for three records, so a word spelled in several ways can bring more than one entry.
        std::array<StarDictIndexRecord, 3> records {};
        const int found = LookupStarDictWordAll(reinterpret_cast<const char16_t*>(sourcePhrase.utf16()), records);
        // No match and a failed search are treated alike: both set the error and give no list.
        if (found <= 0) {
            fail(error, QStringLiteral("error while searching StarDict"));
            return std::nullopt;
        }
        QStringList entries;
        // A record holds only an offset and a size; the text is read from the mapping now, so the
        // files must still be open.
        for (int i = 0; i < found; ++i)
            entries.append(QString::fromStdString(
                ReadStarDictDefinition(records[size_t(i)].definitionOffset, records[size_t(i)].definitionSize)));
        return entries;
    }

    void closeStarDictFileMapping() override { CloseStarDictMapping(); }

private:
    // Returns false so that a caller can report and leave in one statement. The line number is the
    // same for each failure, so the detail text has to tell them apart.
    static bool fail(ErrorPtr* error, const QString& detail)
    {
        ErrorCustom::makeErrorWithReason(error, QStringLiteral("CXOCRController"),
            ErrorCustom::kCodeParameterInvalidity, __LINE__, detail, false, ErrorCustom::kReasonParameterInvalidity);
        return false;
    }
};
