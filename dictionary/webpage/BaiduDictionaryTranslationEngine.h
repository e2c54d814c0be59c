#pragma once

// Engine type 4, the Baidu web translator. The controller's blocking calls become one request at a
// time to the page access (BaiduWebApiAccessController, made on the main thread on first use, so the
// translator is contacted only when the engine is used), and the caller waits, at most
// kLookUpWaitLimit, for its answer. A dictionary request the server refuses is sent once more after
// the page has been reloaded; a translation goes part by part (at most 500 characters each).
//
// Calls block and are made off the main thread; the engine's lock lets one look-up run at a time.

#include "dictionary/core/DictionaryEngineProtocols.h"
#include "dictionary/core/SharedDictionaryEngine.h"
#include "dictionary/online/OnlineBaseDictionaryTranslationEngine.h"
#include "dictionary/webpage/BaiduWebApiAccessController.h"
#include "dictionary/webpage/LookUpWait.h"

#include <QMutex>
#include <QPointer>
#include <QUrl>

class BaiduDictionaryTranslationEngine : public OnlineBaseDictionaryTranslationEngine,
                                         public SharedDictionaryEngine<BaiduDictionaryTranslationEngine>,
                                         public DictionaryProtocol,
                                         public TranslationProtocol {
public:
    static inline const QString kClassName = QStringLiteral("BaiduDictionaryTranslationEngine");
    static constexpr qsizetype kMaxPartLength = 500;
    // Seconds a look-up may wait: a page load, the signing and the request, and a retry's request.
    static constexpr double kLookUpWaitLimit
        = BaiduWebApiAccessController::kPageLoadTimeout * 2 + BaiduWebApiAccessController::kRequestTimeout * 2 + 5.0;

    ~BaiduDictionaryTranslationEngine() override;

    QString className() const override { return kClassName; }
    QString fileNameOfPlist() const override { return QStringLiteral("BaiduEngine"); }
    QString engineName() const override { return QStringLiteral("MLS_Baidu"); }
    QString dictionaryHTMLHeaderFileName() const override { return QStringLiteral("Header_Baidu"); }
    QString dictionaryHTMLBodyFileName() const override { return QStringLiteral("BodyDictionary_Baidu"); }

    // The error slot receives the look-up's error, or is cleared when it succeeded.
    QString dictionaryWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;
    // The parts' translations joined (empty, not null, when every part failed); the slot holds the last
    // part's error.
    QString translationWithString(
        const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error) override;

    // The translator's page showing the text between two page codes ("#from/to/text" on its home
    // page); invalid with code 2 for a missing argument, code 3 when the translator is unreachable and
    // code 1 when no address can be made.
    QUrl dictionaryTranslationURLWithString(
        const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const;

private:
    enum class Kind { Dictionary, Translation };

    friend class SharedDictionaryEngine<BaiduDictionaryTranslationEngine>;
    BaiduDictionaryTranslationEngine() = default;
    LookUpWait::Answer loadingResultWithSting(
        Kind kind, const QString& text, const QString& fromLang, const QString& toLang);
    // Look-up `number` of the wait; its answer carries the number.
    void request(
        uint64_t number, Kind kind, const QString& text, const QString& fromLang, const QString& toLang, bool retry);

    QMutex m_lookUpMutex; // one look-up at a time
    LookUpWait m_wait;
    QPointer<BaiduWebApiAccessController> m_apiAccessController; // main thread only; owned by the application
};
