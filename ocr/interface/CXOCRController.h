#pragma once

// The application's one door into the OCR engine. The engine keeps its data folder, language data,
// mapped files and StarDict index process-wide and is not reentrant; the shared controller turns
// the engine's buffers and result codes into strings, lists and errors, and holds its engine lock
// for every call into the engine. It is also the dictionary's word services (OcrWordServices),
// which start-up installs (installOcrEngine in OcrEngineSetup.h).
//
// Threads: any thread may call any member. Every operation that reaches the engine holds
// engineLock() from entry to return; the lock is recursive, so an operation may run another under
// it. The language-table operations read constant data and take no lock. Only the cancel request
// (OcrRequestCancel) is made without the lock.
//
// Errors: domain "CXOCRController", code 2, the message as failure reason and the reporting source
// line; an error already in the slot is replaced. The word services report failure by an empty
// answer without an error.

#include "dictionary/core/OcrWordServices.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <optional>

class CXOCRController final : public OcrWordServices {
public:
    // Created on first use, which points the engine's data folder at dataFolderPath(); lives until
    // the process ends.
    static CXOCRController& sharedInstance();

    // The folder the engine reads its data files from (word dictionaries, root-word lists, code
    // tables, phrase data): the resources shipped beside the program, ending in "/".
    static QString dataFolderPath();

    // Held for every call into the engine, also by callers outside the controller that change the
    // engine's state (the assembly of its stages at start-up).
    std::recursive_mutex& engineLock() { return m_lock; }

    // Language table: "MLS_" key -> mode mask of the 37 languages the engine offers.
    const QMap<QString, uint32_t>& dictionaryOfAvailableOCRLanguages() const;
    // Its keys, sorted ordinally ("MLS_Arabic" first, "MLS_Vietnamese" last).
    static const QStringList& arrayOfAvailableOCRLanguages();
    // The language table's mask of a key; 5 (English) for a key the table lacks.
    static uint32_t modeMaskFromLanguageID(const QString& mlsLanguageID);
    // The "MLS_" key of a mode mask; empty for a language code without a key.
    static QString stringFromModeMask(uint32_t modeMask);
    // The mask of the first of 41 keys whose display name equals the given key's; 0 when none does.
    // Takes no lock.
    qint32 modeMaskFromString(const QString& mlsLanguageID) override;

    // The base form of a word in the mode's language (loading its language data and releasing it
    // again); empty when the word has none or the language data cannot be loaded.
    std::optional<QString> prototypeWordFromString(const QString& word, qint32 modeMask) override;
    // Words that begin with the prefix, shortest first, at most maxPredictionCount of them (a count
    // above 32,767 asks for 32,767, one below 1 for none); empty when the language data cannot be
    // loaded or the prefix cannot be predicted.
    std::optional<QStringList> prefixStringWithString(
        const QString& prefix, quint32 modeMask, qint64 maxPredictionCount);
    // The text of a character code: a code of the engine's private-use table becomes its
    // supplementary character (two UTF-16 units), any other code itself; 0 gives an empty text.
    std::optional<QString> stringConvertedToSurrogateFromWord(char16_t word);
    // "OcrEngine Version : " and the engine's version.
    QString versionNumber();

    // Writes the engine's sorted index of a StarDict ".idx" file.
    bool convertStarDictIdxFile(
        const QString& sourceIdxFilePath, const QString& targetIdxFilePath, ErrorPtr* error) override;
    // Maps a sorted index and its ".dict" file engine-wide until closeStarDictFileMapping(); while
    // mapped, base forms consult it first and prediction predicts from it. A pair that cannot be
    // mapped is an error naming both files.
    bool openStarDictFileMappingWithIdxFile(
        const QString& idxFilePath, const QString& dictFilePath, ErrorPtr* error) override;
    void closeStarDictFileMapping() override;
    // The definition of the phrase in the mapped dictionary (zero bytes as line feeds); empty with
    // an error when the phrase is empty or not found.
    std::optional<QString> dictionaryResultFromStarDictWithSourcePhrase(const QString& sourcePhrase, ErrorPtr* error);
    // The definitions of up to three index words that match the phrase, the one in the phrase's own
    // case first; empty with an error when none matches.
    std::optional<QStringList> dictionaryResultArrayFromStarDictWithSourcePhrase(
        const QString& sourcePhrase, ErrorPtr* error) override;

private:
    CXOCRController();

    std::recursive_mutex m_lock;
};
