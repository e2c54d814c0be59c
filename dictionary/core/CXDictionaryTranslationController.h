#pragma once

// The one process-wide front of the dictionary, translation and speech engines: the engine registry,
// the injected data-source repository, the languages the connected pen can recognise, and the user's
// four archived preferences (dictionary pair, translation pair, imported StarDict and LD2
// dictionaries). It answers which engines are offered, which languages each supports and whether a
// pair can be swapped, and it stores and reloads the preferences.
//
// Engine registry: every engine type from 1 to 12 has a class name
// (dictionaryOfDictionaryTranslationEngine()). An engine class becomes known by registering its name
// with its shared instance (registerEngineClass); a type whose class nobody registered has no engine:
// no name, empty lists, every support check false. The engine targets (online, offline dictionaries,
// speech) register their classes at start-up, before the shell asks for names or languages; types 1,
// 5, 6, 7 and 8 have no class in this system.
//
// Preferences are stored as keyed archives (KeyedArchive.h) in data values of the settings store under
// the "CXDictionaryTranslationController_" keys below. A preference object is replaced as a whole on
// load; a holder of the old pointer keeps the old object. A change lasts across runs only once saved.
//
// Threads: configured by the shell on the main thread at start-up and read by the windows. The
// controller's own members are guarded by its lock, so look-ups on other threads may read them; the
// preference objects it hands out are not locked and are changed on the main thread only.

#include "dictionary/core/BaseDictionaryDataSourceRepository.h"
#include "dictionary/core/BaseDictionaryTranslationEngine.h"
#include "dictionary/core/CXLanguagePreference.h"
#include "dictionary/core/DictionaryTranslationEngineType.h"
#include "dictionary/core/ImportedDictionaryPreference.h"
#include "dictionary/core/TextToSpeechProtocol.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CXSettingsController;

class CXDictionaryTranslationController {
public:
    static inline const QString kKeyDictionaryLanguagePreference
        = QStringLiteral("CXDictionaryTranslationController_DictionaryLanguagePreference");
    static inline const QString kKeyTranslationLanguagePreference
        = QStringLiteral("CXDictionaryTranslationController_TranslationLanguagePreference");
    static inline const QString kKeyStarDictPreference
        = QStringLiteral("CXDictionaryTranslationController_StarDictPreference");
    static inline const QString kKeyLingoesPreference
        = QStringLiteral("CXDictionaryTranslationController_LingoesPreference");
    // An integer setting of the look-up: whether a failed offline look-up goes on to the online one.
    static inline const QString kKeyUsingOnlineDictionaryWhenOfflineFailed
        = QStringLiteral("CXDictionaryTranslationController_UsingOnlineDictionaryWhenOfflineFailed");

    // The shared instance of an engine class.
    using EngineInstance = std::function<BaseDictionaryTranslationEngine&()>;

    // Loads the four preferences from the settings; one never stored, or unreadable, starts empty.
    explicit CXDictionaryTranslationController(CXSettingsController& settings);
    CXDictionaryTranslationController(const CXDictionaryTranslationController&) = delete;
    CXDictionaryTranslationController& operator=(const CXDictionaryTranslationController&) = delete;

    // Made on first use over the application's settings; lives until the process ends.
    static CXDictionaryTranslationController& sharedInstance();

    // The repository (not owned; repositories are shared instances that live until the process ends);
    // nullptr until set, and then no engine is valid and the dictionary engine names are empty.
    const BaseDictionaryDataSourceRepository* classOfDataSourceRepository() const;
    void setClassOfDataSourceRepository(const BaseDictionaryDataSourceRepository* repository);
    // The MLSLanguageIDs the connected pen can recognise; empty until the shell sets them.
    QStringList arrayOfAvailableOCRLanguages() const;
    void setArrayOfAvailableOCRLanguages(const QStringList& languages);

    // Never null.
    std::shared_ptr<CXLanguagePreference> dictionaryLanguagePreference() const;
    void setDictionaryLanguagePreference(std::shared_ptr<CXLanguagePreference> preference);
    std::shared_ptr<CXLanguagePreference> translationLanguagePreference() const;
    void setTranslationLanguagePreference(std::shared_ptr<CXLanguagePreference> preference);
    std::shared_ptr<CXSpecialDictionaryPreference> starDictPreference() const;
    void setStarDictPreference(std::shared_ptr<CXSpecialDictionaryPreference> preference);
    std::shared_ptr<CXSpecialDictionaryPreference> lingoesPreference() const;
    void setLingoesPreference(std::shared_ptr<CXSpecialDictionaryPreference> preference);

    // Registry.
    static const QMap<qint32, QString>& dictionaryOfDictionaryTranslationEngine();
    // Makes the class of that name known, with its shared instance; a later call for the same name
    // replaces the earlier one.
    void registerEngineClass(const QString& className, EngineInstance sharedInstance);
    // The shared instance of the type's engine; nullptr when the type has none.
    BaseDictionaryTranslationEngine* classWithEngineType(qint32 engineType) const;
    static bool isOnlineEngineWithDictionaryTranslationEngineType(qint32 engineType);
    // The dictionary engine candidates, in the order they are offered: 9, 5, 4, 6, 7, 8, 10, 11.
    static const QList<qint32>& availableEngineTypes();
    // The members of a that are also in b, each once.
    static QStringList arrayIntersectWithArray(const QStringList& a, const QStringList& b);

    // Names and validity. An empty list stands for "none offered".
    QString engineNameFromEngineType(qint32 engineType) const;
    // 0 when no engine has the name.
    qint32 engineTypeFromEngineName(const QString& engineName) const;
    bool isDictionaryTranslationEngineValid(qint32 engineType) const;
    QStringList supportDictionaryEngineNames() const;
    QStringList supportedDictionaryEngineNamesWithFromLanguage(
        const QString& fromLanguage, const QString& toLanguage) const;
    QStringList supportTranslationEngineNames() const;

    // Language lists. Source lists of the offline dictionaries are the pen's languages as they are;
    // other source lists are the engine's languages that the repository has data for and the pen
    // recognises, sorted. Target lists are the engine's targets the repository has data for, sorted;
    // the offline dictionaries have none.
    QStringList supportDictionaryFromLanguagesWithEngineType(qint32 engineType) const;
    QStringList supportTranslationFromLanguagesWithEngineType(qint32 engineType) const;
    QStringList supportDictionaryToLanguagesWithEngineType(qint32 engineType, const QString& fromLanguage) const;
    QStringList supportTranslationToLanguagesWithEngineType(qint32 engineType, const QString& fromLanguage) const;
    QStringList supportTextToSpeechLanguagesWithEngineType(qint32 engineType) const;
    // The lists of the current engine and source of the dictionary or translation preference. The
    // target forms first give a preference without a source the first language of its source list.
    QStringList supportDictionaryFromLanguagesWithCurrentPreference() const;
    QStringList supportDictionaryToLanguagesWithCurrentPreference() const;
    QStringList supportTranslationFromLanguagesWithCurrentPreference() const;
    QStringList supportTranslationToLanguagesWithCurrentPreference() const;

    // Support checks. Pairs are compared by their prototypes; a source known to the engine only in its
    // landscape form counts.
    bool isDictionaryEngine(qint32 engineType, const QString& fromLanguage, const QString& toLanguage) const;
    bool isTranslationEngine(qint32 engineType, const QString& fromLanguage, const QString& toLanguage) const;
    bool isTextToSpeechEngine(qint32 engineType, const QString& language) const;
    // Whether target and source may change places for the engine: the target is one of its sources
    // (with useProtoLanguagePair, in any layout) and the source one of the target's targets. Never
    // for the offline dictionaries.
    bool isSwitchableDictionaryLanguagePairWithFromLangauge(const QString& fromLanguage, const QString& toLanguage,
        qint32 engineType, bool useProtoLanguagePair = true) const;
    bool isSwitchableTranslationLanguagePairWithFromLangauge(const QString& fromLanguage, const QString& toLanguage,
        qint32 engineType, bool useProtoLanguagePair = true) const;

    // Preferences. A save stores the object's archive; an AsDefault save registers it as the default
    // that a stored value overrides. A load replaces the object with the stored one and keeps it when
    // nothing, or nothing readable, is stored.
    void saveDictionaryLanguagePreference();
    void saveTranslationLanguagePreference();
    void saveStarDictPreference();
    void saveLingoesPreference();
    void saveDictionaryLanguagePreferenceAsDefault();
    void saveTranslationLanguagePreferenceAsDefault();
    void loadDictionaryLanguagePreference();
    void loadTranslationLanguagePreference();
    void loadStarDictPreference();
    void loadLingoesPreference();
    void saveAllSharedPreferenceToSetting();
    void loadAllSharedPreferenceFromSetting();

    // Default pairs: every offered dictionary engine from the source to the target (or, where the
    // engine does not offer the target, its first target for the source; Baidu to Simplified
    // Chinese), the default online engine chosen; the translation engines likewise, Baidu chosen in
    // mainland China and Google elsewhere. Registered as defaults, then all preferences reloaded.
    void setDefaultLanguagePreferenceWithFromLanguage(const QString& fromLanguage, const QString& toLanguage);
    // The same from English to the target of the system's interface language.
    void setDefaultLanguagePreferenceWithSystem();
    static QString stringOfDictionaryTranslationLanguageBySystemLanguage();
    // The target of an interface language number (CXSystemInfoController::language()); "MLS_English"
    // past the table.
    static QString dictionaryTranslationLanguageOfSystemLanguage(qint64 systemLanguage);

    // Speech through the engine of type 12. Without one, or when it offers no speech, the error
    // (code 1) is set and nothing is spoken.
    void textToSpeechWithString(
        const QString& text, const QString& language, TextToSpeechControllerDelegate* delegate, ErrorPtr* error);
    void textToSpeechWithURL(const QUrl& url, ErrorPtr* error);
    void textToSpeechStopWithError(ErrorPtr* error);
    TextToSpeechProtocol* classOfTTSEngineWithError(ErrorPtr* error) const;

    // Look-ups (CXDictionaryTranslationControllerLookup.cpp). They block the calling thread for as
    // long as the engine takes, so they are called off the main thread.
    //
    // The dictionary entry of the type's engine. A word the engine does not know (no result or an
    // empty one, and no error) is looked up once more as its base forms, except by the online
    // engines. Null with an error when nothing is found.
    QString dictionaryWithString(const QString& text, const QString& fromLanguage, const QString& toLanguage,
        ErrorPtr* error, qint32 engineType = EngineTypeDefaultOnline);
    QString translationWithString(const QString& text, const QString& fromLanguage, const QString& toLanguage,
        ErrorPtr* error, qint32 engineType);
    // Receives whether the default online engine stood in for an offline one that found nothing, the
    // page (or the address of a page to show; null when the type has no engine), and the raw
    // dictionary and translation results that went into it.
    using StyledHTMLCompletion = std::function<void(bool usedOnlineFallback, const QString& page,
        const QString& dictionaryResult, const QString& translationResult)>;
    // The page of the text for the dictionary language preference: the entry, else the translation
    // (also when forced), each retried with the base forms, and for an offline engine other than
    // StarDict and LD2 the default online engine when the setting
    // kKeyUsingOnlineDictionaryWhenOfflineFailed allows. The completion runs once, before the return.
    void styledHTMLResultWithOriginal(
        const QString& original, bool forceTranslate, ErrorPtr* error, const StyledHTMLCompletion& completion);
    void styledHTMLResultWithOriginal(const QString& original, ErrorPtr* error, const StyledHTMLCompletion& completion);
    // The page of styledHTMLResultWithOriginal; the translation result goes to *translation when given.
    QString htmlOfDictionaryWithOriginal(const QString& original, QString* translation, ErrorPtr* error);

private:
    enum class Use { Dictionary, Translation };

    const BaseDictionaryDataSourceRepository* repository() const;
    QStringList fromLanguages(Use use, qint32 engineType) const;
    QStringList toLanguages(Use use, qint32 engineType, const QString& fromLanguage) const;
    bool isEngine(Use use, qint32 engineType, const QString& fromLanguage, const QString& toLanguage) const;
    bool isSwitchable(Use use, const QString& fromLanguage, const QString& toLanguage, qint32 engineType,
        bool useProtoLanguagePair) const;
    QStringList toLanguagesWithCurrentPreference(Use use) const;
    void setDefaultPairs(Use use, CXLanguagePreference& preference, const QStringList& engineNames,
        const QString& fromLanguage, QString& toLanguage) const;

    CXSettingsController& m_settings;
    mutable QMutex m_mutex; // guards every member below
    const BaseDictionaryDataSourceRepository* m_repository = nullptr;
    QStringList m_availableOCRLanguages;
    std::shared_ptr<CXLanguagePreference> m_dictionaryLanguagePreference;
    std::shared_ptr<CXLanguagePreference> m_translationLanguagePreference;
    std::shared_ptr<CXSpecialDictionaryPreference> m_starDictPreference;
    std::shared_ptr<CXSpecialDictionaryPreference> m_lingoesPreference;
    QHash<QString, EngineInstance> m_engineClasses;
};
