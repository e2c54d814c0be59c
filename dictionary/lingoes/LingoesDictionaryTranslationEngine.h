#pragma once

// The LD2 engine (engine type 11): converts LD2 dictionaries (LingoesFile.h) and looks words up in
// the converted files of the current one, turning the entry's markup into HTML.
//
// One dictionary is open at a time in the process. The engine's lock is held by every look-up from
// the opening of the files to their closing, and by a conversion, so a conversion never writes the
// files a look-up is reading. The class operations may be called from any thread.

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/OfflineBaseDictionaryTranslationEngine.h"
#include "dictionary/core/SharedDictionaryEngine.h"

class LingoesDictionaryTranslationEngine : public OfflineBaseDictionaryTranslationEngine,
                                           public SharedDictionaryEngine<LingoesDictionaryTranslationEngine>,
                                           public DictionaryProtocol,
                                           public TranslationProtocol {
public:
    static inline const QString kClassName = QStringLiteral("LingoesDictionaryTranslationEngine");

    // The controller (not owned) gives the repository and the current dictionary.
    explicit LingoesDictionaryTranslationEngine(CXDictionaryTranslationController& controller);

    QString className() const override { return kClassName; }
    QString engineName() const override { return QStringLiteral("MLS_Lingoes"); }
    bool isSpecialDictionary() const override { return true; }

    // Converts the LD2 file into the four files in the folder, which must exist.
    static bool parseInflatedFileFromLd2File(const QString& ld2Path, const QString& folder);
    static bool openLingoesFileMappingWithIdxHeaderFile(
        const QString& idxHeaderFile, const QString& idxFile, const QString& crossRefFile, const QString& inflatedFile);
    static void closeLingoesFileMapping();
    // The HTML of the word's entry in the open dictionary; null when it has none.
    static QString dictionaryResultFromLingoesWithSourcePhrase(const QString& word);
    // The dictionary's markup as HTML tags; null for null.
    static QString formattedLingoesResultFromRawResult(const QString& definition);
    // The text of a result page without markup: the ends of links, lines, blocks, list items and
    // paragraphs become line breaks, every other tag goes.
    static QString noHTMLResultFromHTMLResult(const QString& html);

    // The dictionary's folder with "/" appended; null with an error when the repository has none.
    QString dictionaryDirectoryPathWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const;
    // The entry's HTML; null without an error when the word has none, null with an error (code 2)
    // when the dictionary's files are missing or cannot be opened.
    QString dictionaryWithString(const QString& word, const QString& dictionaryID, ErrorPtr* error);
    // The same in the current dictionary; the languages are not used.
    QString dictionaryWithString(
        const QString& word, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    // The entry without markup.
    QString translationWithString(const QString& word, const QString& dictionaryID, ErrorPtr* error);
    QString translationWithString(
        const QString& word, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;

private:
    // For the shared instance: over the shared controller.
    friend class SharedDictionaryEngine<LingoesDictionaryTranslationEngine>;
    LingoesDictionaryTranslationEngine()
        : LingoesDictionaryTranslationEngine(CXDictionaryTranslationController::sharedInstance())
    {
    }

    CXDictionaryTranslationController& m_controller;
};
