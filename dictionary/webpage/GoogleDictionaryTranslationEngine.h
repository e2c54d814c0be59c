#pragma once

// Engine type 2, the Google translation pages. A dictionary look-up answers the address of the
// translation page for the word (through the Google page driver, which loads nothing), and the styled
// page step passes that address on for the caller to show. A translation fetches the page's mobile
// form for each part of the text and scrapes the translated text out of it, posting
// kSubStringTranslateFinishedNotification for each part.
//
// Both calls block their calling thread (the dictionary look-up for at most kLookUpWaitLimit, the
// translation for each fetch) and are made off the main thread; page work runs on the main thread. One
// dictionary look-up runs at a time. The Google host is a setting (OnlineEngineHosts.h).

#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/SharedDictionaryEngine.h"
#include "dictionary/online/OnlineBaseDictionaryTranslationEngine.h"
#include "dictionary/webpage/LookUpWait.h"
#include "dictionary/webpage/WebContentAccessController.h"

#include <QMutex>
#include <QPointer>
#include <QUrl>

#include <atomic>

class GoogleWebContentAccessController;

class GoogleDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                          public SharedDictionaryEngine<GoogleDictionaryTranslationEngine>,
                                          public DictionaryProtocol,
                                          public TranslationProtocol,
                                          private WebContentAccessControllerDelegate {
public:
    static inline const QString kClassName = QStringLiteral("GoogleDictionaryTranslationEngine");
    static inline const QString kSubStringTranslateFinishedNotification
        = QStringLiteral("OnlineBaseDictionaryTranslationEngine_SubStringTranslateFinishedNotifaction");
    static inline const QString kTranslatedSubStringKey = QStringLiteral("TranslatedSubString");
    static inline const QString kOriginalSubStringKey = QStringLiteral("OringalSubString");
    // Characters a translated part holds at most, and seconds a mobile page may take.
    static constexpr qsizetype kMaxPartLength = 500;
    static constexpr double kPageTimeout = 5.0;
    // Seconds a dictionary look-up may wait for the page driver: a page load and a result.
    static constexpr double kLookUpWaitLimit
        = WebContentAccessController::kPageLoadTimeout + WebContentAccessController::kResultTimeout + 5.0;

    ~GoogleDictionaryTranslationEngine() override;

    QString className() const override { return kClassName; }
    QString fileNameOfPlist() const override { return QStringLiteral("GoogleEngine"); }
    QString engineName() const override { return QStringLiteral("MLS_Google"); }
    QString dictionaryHTMLHeaderFileName() const override { return QStringLiteral("Header_Google"); }
    QString dictionaryHTMLBodyFileName() const override { return QStringLiteral("BodyDictionary_Google"); }
    bool dictionaryResultIsPageAddress() const override { return true; }

    QString dictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    // Null when no part gave text, with the last failed fetch's error in the slot.
    QString translationWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    // The mobile translation page for a text between two page codes; invalid with code 2 for a missing
    // argument.
    QUrl translationURLWithString(
        const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const;
    // The translation page showing the text between two page codes, all three in its fragment;
    // invalid with code 2 for a missing argument or an address that cannot be made.
    QUrl dictionaryURLWithString(
        const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const;

private:
    friend class SharedDictionaryEngine<GoogleDictionaryTranslationEngine>;
    GoogleDictionaryTranslationEngine() = default;
    LookUpWait::Answer loadingDictionaryResultWithSting(
        const QString& text, const QString& fromLang, const QString& toLang);
    void webContentAccessController(WebContentAccessController& controller, const QString& resultHTML) override;
    void webContentAccessController(WebContentAccessController& controller, const ErrorPtr& error) override;

    QMutex m_lookUpMutex; // one dictionary look-up at a time
    LookUpWait m_wait;
    // The look-up last handed to the driver, whose answers carry no number: the driver answers the
    // latest look-up it was given (set on the main thread, read on the reporting thread).
    std::atomic<uint64_t> m_driverLookUp = 0;
    QPointer<GoogleWebContentAccessController> m_accessController; // main thread only; owned by the application
};
