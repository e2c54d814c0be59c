#pragma once

// What the dictionary look-ups need of the OCR engine's word services: the base form of a word and
// the sorted StarDict index with its look-up. The engine's facade (CXOCRController) offers them; the
// dictionary reaches it only through this interface, which an adapter over the facade implements and
// the application installs at start-up. Tests install doubles.
//
// The facade serialises every call under its own lock, and one StarDict dictionary is open at a time
// in the process; the StarDict engine opens and closes it, and keeps it open between its look-ups.
// While it is open, base forms consult it first.

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

#include <optional>

class OcrWordServices {
public:
    virtual ~OcrWordServices() = default;

    // The OCR mode mask of an MLSLanguageID; 0 when the language has none.
    virtual qint32 modeMaskFromString(const QString& mlsLanguageID) = 0;
    // The base form of a word in the language of the mask; none when the language's data cannot be
    // loaded or the word has no base form (the word then stands for itself).
    virtual std::optional<QString> prototypeWordFromString(const QString& word, qint32 modeMask) = 0;
    // Writes the sorted index of a StarDict ".idx" file; false with an error (code 2) when it cannot.
    virtual bool convertStarDictIdxFile(
        const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error)
        = 0;
    // Maps a sorted index and its ".dict" data file until closeStarDictFileMapping().
    virtual bool openStarDictFileMappingWithIdxFile(
        const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* error)
        = 0;
    // The data texts of up to three entries of the open dictionary matching the phrase; none when
    // nothing matches.
    virtual std::optional<QStringList> dictionaryResultArrayFromStarDictWithSourcePhrase(
        const QString& sourcePhrase, ErrorPtr* error)
        = 0;
    virtual void closeStarDictFileMapping() = 0;

    // The services installed for the process; nullptr until the application (or a test) installs some.
    // The installer keeps them alive while installed. Any thread may call these.
    static OcrWordServices* installed();
    static void install(OcrWordServices* services);
};
