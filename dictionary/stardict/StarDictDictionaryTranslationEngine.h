#pragma once

// The StarDict engine (engine type 10): looks words up in an imported StarDict dictionary through
// the OCR engine's word services (OcrWordServices), which map the dictionary's sorted index and data,
// and turns the entries into HTML (StarDictEntryFormat.h). The dictionaries lie in the folders the
// controller's repository names; the current one is the controller's StarDict preference's.
//
// The word services hold one mapped dictionary for the whole process. The engines keep it mapped
// from one look-up to the next while the look-ups stay in that dictionary; a look-up in another
// dictionary, or one that finds the files removed or replaced since they were mapped, releases the
// mapping (and maps the dictionary afresh where it is still there), and so does the end of an
// engine (the program's end for the shared one). Every look-up holds one process-wide lock from checking the mapping
// through the search, so look-ups on several threads run one after the other and never swap the mapping under each
// other. The StarDict engines are the only ones that open and close that mapping.

#include "dictionary/core/CXDictionaryTranslationController.h"
#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/OfflineBaseDictionaryTranslationEngine.h"
#include "dictionary/core/SharedDictionaryEngine.h"

#include <QStringList>

class StarDictDictionaryTranslationEngine : public OfflineBaseDictionaryTranslationEngine,
                                            public SharedDictionaryEngine<StarDictDictionaryTranslationEngine>,
                                            public DictionaryProtocol,
                                            public TranslationProtocol {
public:
    static inline const QString kClassName = QStringLiteral("StarDictDictionaryTranslationEngine");

    // The controller (not owned) gives the repository and the current dictionary.
    explicit StarDictDictionaryTranslationEngine(CXDictionaryTranslationController& controller);
    ~StarDictDictionaryTranslationEngine() override;
    StarDictDictionaryTranslationEngine(const StarDictDictionaryTranslationEngine&) = delete;
    StarDictDictionaryTranslationEngine& operator=(const StarDictDictionaryTranslationEngine&) = delete;

    QString className() const override { return kClassName; }
    QString engineName() const override { return QStringLiteral("MLS_StarDict"); }
    bool isSpecialDictionary() const override { return true; }

    // The dictionary's folder with "/" appended; null with an error when the repository has none.
    QString dictionaryDirectoryPathWithDictionaryID(const QString& dictionaryID, ErrorPtr* error) const;
    // The HTML of the text's entries in the dictionary whose index and data are "<fileName>.idx" and
    // "<fileName>.dict"; null when the dictionary lacks the text (no error) or cannot be opened (an
    // error, code 2).
    QString dictionaryWithString(const QString& text, const QString& dictionaryID, ErrorPtr* error);
    QString dictionaryWithStringDictionaryID(
        const QString& text, const QString& dictionaryID, const QString& dictionaryFileName, ErrorPtr* error);
    // The same in the current dictionary; the languages are not used.
    QString dictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    // The entries without markup.
    QString translationWithString(const QString& text, const QString& dictionaryID, ErrorPtr* error);
    QString translationWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;

    QString formattedStarDictResultWithResultArray(const QStringList& entries) const;

private:
    // For the shared instance: over the shared controller.
    friend class SharedDictionaryEngine<StarDictDictionaryTranslationEngine>;
    StarDictDictionaryTranslationEngine()
        : StarDictDictionaryTranslationEngine(CXDictionaryTranslationController::sharedInstance())
    {
    }

    CXDictionaryTranslationController& m_controller;
};
