/*
 * Gives callers a blocking look-up on top of a page access that answers through callbacks on the
 * main thread. The calling thread opens a numbered wait, queues the request to the main queue and
 * sleeps until the callback finishes that number or the time limit passes. Dictionary look-ups and
 * translations share this path and differ in the page call used and in whether a server error is
 * retried.
 */
#include "dictionary/webpage/BaiduDictionaryTranslationEngine.h"

#include "dictionary/online/OnlineEngineHosts.h"
#include "dictionary/online/OnlineTextParsing.h"
#include "foundation/errors/ErrorCustom.h"
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>

BaiduDictionaryTranslationEngine::~BaiduDictionaryTranslationEngine()
{
    m_wait.cancel();
}

QString BaiduDictionaryTranslationEngine::dictionaryWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
{
    if (text.isEmpty() || fromLanguage.isEmpty() || toLanguage.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
        return QString();
    }
    // Held until the answer is in, because m_wait and the page access are shared by all callers of
    // this engine.
    QMutexLocker lock(&m_lookUpMutex);
    const LookUpWait::Answer answer
        = loadingResultWithSting(Kind::Dictionary, text, codeWithLanguage(fromLanguage), codeWithLanguage(toLanguage));
    if (error)
        *error = answer.error;
    return answer.resultHTML;
}

QString BaiduDictionaryTranslationEngine::translationWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
{
    if (text.isEmpty() || fromLanguage.isEmpty() || toLanguage.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
        return QString();
    }
    if (!checkSiteReachable(OnlineEngineHosts::kKeyBaiduTranslator, OnlineEngineHosts::kDefaultBaiduTranslator, error))
        return QString();
    // Empty but not null, so the result stays non-null even if no part brings any text.
    QString translation = QStringLiteral("");
    for (const QString& part : OnlineTextParsing::divideString(text, fromLanguage, kMaxPartLength)) {
        // Locked for each part, so another caller's look-up may run between two parts. Each part
        // also has its own wait limit, and the total time can grow with the number of parts.
        QMutexLocker lock(&m_lookUpMutex);
        const LookUpWait::Answer answer = loadingResultWithSting(
            Kind::Translation, part, codeWithLanguage(fromLanguage), codeWithLanguage(toLanguage));
        translation += answer.resultHTML;
        // Overwritten by each part: if the first fails and the second succeeds, the caller gets
        // the second part's text and a cleared error.
        if (error)
            *error = answer.error;
    }
    return translation;
}

QUrl BaiduDictionaryTranslationEngine::dictionaryTranslationURLWithString(
    const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const
{
    if (text.isEmpty() || fromLanguageCode.isEmpty() || toLanguageCode.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
        return QUrl();
    }
    if (!checkSiteReachable(OnlineEngineHosts::kKeyBaiduTranslator, OnlineEngineHosts::kDefaultBaiduTranslator, error))
        return QUrl();
    // Escaped as a query's text is: what a query allows stays, the rest is percent-encoded.
    static const QByteArray kQueryAllowed = QByteArrayLiteral("!$&'()*+,;=:@/?");
    const auto encoded
        = [](const QString& part) { return QString::fromLatin1(QUrl::toPercentEncoding(part, kQueryAllowed)); };
    // The three values go into one arg call, which fills all places in a single pass. Chained
    // calls could take the "%20" of an encoded text for a placeholder. "en", "zh" and "a b" give
    // "/#en/zh/a%20b".
    const QUrl url
        = OnlineEngineHosts::address(OnlineEngineHosts::kKeyBaiduTranslator, OnlineEngineHosts::kDefaultBaiduTranslator,
            QStringLiteral("/#%1/%2/%3").arg(encoded(fromLanguageCode), encoded(toLanguageCode), encoded(text)));
    if (!url.isValid())
        reportError(error, ErrorCustom::kCodeOperationFailed, ErrorCustom::kReasonOperationFailed, __LINE__);
    return url;
}

LookUpWait::Answer BaiduDictionaryTranslationEngine::loadingResultWithSting(
    Kind kind, const QString& text, const QString& fromLang, const QString& toLang)
{
    // Begun before the request is queued, so the number exists before any answer can arrive.
    // Without a number nothing is sent and the answer is a default one.
    const std::optional<uint64_t> number = m_wait.begin();
    if (!number)
        return {};
    // The strings are captured by value because the caller may have timed out and returned before
    // the block runs.
    MainQueue::async([this, number = *number, kind, text, fromLang, toLang] {
        request(number, kind, text, fromLang, toLang, kind == Kind::Dictionary);
    });
    return m_wait.wait(kLookUpWaitLimit, className());
}

void BaiduDictionaryTranslationEngine::request(
    uint64_t number, Kind kind, const QString& text, const QString& fromLang, const QString& toLang, bool retry)
{
    // The QPointer turns null when the application deletes the object, so this test does not see a
    // dangling pointer.
    if (!m_apiAccessController) {
        m_apiAccessController = new BaiduWebApiAccessController();
        // The application owns it, so it goes before the web engine does at exit.
        m_apiAccessController->setParent(QCoreApplication::instance());
    }
    auto answered = [this, number, kind, text, fromLang, toLang, retry](const QString& html, const ErrorPtr& error) {
        // Only the page access's own server error is sent again; other errors go straight to the
        // waiting caller. The second request passes retry as false, so two server errors in a row
        // end with the second one reported. It keeps the same number, as the caller is still
        // waiting on it.
        if (retry && error && error->domain() == BaiduWebApiAccessController::kClassName
            && error->code() == BaiduWebApiAccessController::kCodeServerError) {
            request(number, kind, text, fromLang, toLang, false);
            return;
        }
        m_wait.finish(number, html, error);
    };
    if (kind == Kind::Dictionary)
        m_apiAccessController->lookupWithString(text, fromLang, toLang, answered);
    else
        m_apiAccessController->translateWithString(text, fromLang, toLang, answered);
}
