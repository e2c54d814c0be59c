#pragma once

// The base of every dictionary, translation and speech engine: its language lists, read from the
// engine's property list resource, its code table, and the assembly of a look-up result into one
// styled HTML page.
//
// An engine is a subclass with one shared instance, which SharedDictionaryEngine gives it with its
// registration; the controller finds it through the class-name table of CXDictionaryTranslationController.
// A subclass overrides what it has: className() always, fileNameOfPlist() and engineName() when it
// has them, the template names when its pages have their own look, isSpecialDictionary() for the
// offline dictionaries, dictionaryResultIsPageAddress() when its dictionary result is the address of
// a page to show.
//
// Property list (the main bundle's "<fileNameOfPlist>.plist", read once and kept):
//   "DictionaryFromLanguages"  source MLSLanguageID -> {"DictionaryToLanguages": [targets]}
//   "TranslationFromLanguages" source MLSLanguageID -> {"TranslationToLanguages": [targets]}
//   "TextToSpeechLanguages"    [languages the engine can speak]
//   "Code"                     MLSLanguageID -> the engine's own code for it
// A missing or unreadable list makes every list of the engine empty; the next call tries again.
//
// Pages: header, body and footer templates are UTF-8 "html" resources of the main bundle, read
// afresh for every page. The body is a format text with one %@ for the content, the footer one with
// one %@ that receives the empty text; the header is used as it is.
//
// Every member may be called from any thread: the property list is loaded under the engine's lock.

#include "platform/core/Error.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class BaseDictionaryTranslationEngine {
public:
    static inline const QString kDefaultHeaderFileName = QStringLiteral("Header_Default");
    static inline const QString kDefaultBodyFileName = QStringLiteral("BodyDictionary_Default");
    static inline const QString kFooterFileName = QStringLiteral("Footer");
    // The page content when a look-up found nothing, in the string table below.
    static inline const QString kNoResultKey = QStringLiteral("MLS_DictionaryNoResult");
    static inline const QString kStringsTable = QStringLiteral("CXDictionaryTranslationController");

    BaseDictionaryTranslationEngine() = default;
    virtual ~BaseDictionaryTranslationEngine() = default;
    BaseDictionaryTranslationEngine(const BaseDictionaryTranslationEngine&) = delete;
    BaseDictionaryTranslationEngine& operator=(const BaseDictionaryTranslationEngine&) = delete;

    // The engine's class name: the name the controller's table knows it by and its errors' domain.
    virtual QString className() const = 0;
    // Null when the engine has none.
    virtual QString fileNameOfPlist() const { return QString(); }
    virtual QString engineName() const { return QString(); }

    // The property list; none when the engine has none or it cannot be read.
    std::optional<QVariantMap> engineDictionary() const;

    // Empty lists when the property list or the entry is missing.
    virtual QStringList supportDictionaryFromLanguages() const;
    virtual QStringList supportDictionaryToLanguagesWithFromLanguage(const QString& fromLanguage) const;
    virtual QStringList supportTranslationFromLanguages() const;
    virtual QStringList supportTranslationToLanguagesWithFromLanguage(const QString& fromLanguage) const;
    virtual QStringList supportTextToSpeechLanguages() const;
    virtual bool isSupportTextToSpeechWithLanguage(const QString& language) const;
    // The engine's code for a language; null when it has none.
    virtual QString codeWithLanguage(const QString& language) const;

    virtual QString dictionaryHTMLHeaderFileName() const { return kDefaultHeaderFileName; }
    virtual QString dictionaryHTMLBodyFileName() const { return kDefaultBodyFileName; }

    // The page of a look-up. The content is the dictionary result, else the translation result, else
    // the localised "MLS_DictionaryNoResult"; it is outside text, so it is escaped and only the
    // markup a dictionary entry needs is kept (DictionaryHtmlSanitizer.h). When the engine says its
    // dictionary results are page addresses and the result is an https address, the address is
    // answered unchanged. A missing template gives null and an error (code 1, domain className())
    // that replaces what the slot held. The languages serve subclasses that choose their look by them.
    virtual QString styledHTMLResultWithDictionaryResult(const QString& dictionaryResult,
        const QString& translationResult, const QString& fromLanguage, const QString& toLanguage,
        ErrorPtr* error) const;

    // The offline dictionaries (StarDict, LD2) answer true: they take no language pair.
    virtual bool isSpecialDictionary() const { return false; }
    // True for an engine whose dictionary look-up answers the address of a page to show.
    virtual bool dictionaryResultIsPageAddress() const { return false; }

private:
    QStringList targetLanguages(const QString& fromKey, const QString& fromLanguage, const QString& toKey) const;

    mutable QMutex m_mutex;
    mutable std::optional<QVariantMap> m_engineDictionary; // guarded by m_mutex; kept once loaded
};
