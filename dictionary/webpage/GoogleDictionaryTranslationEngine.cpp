#include "dictionary/webpage/GoogleDictionaryTranslationEngine.h"

#include "dictionary/online/GoogleMobilePage.h"
#include "dictionary/online/OnlineEngineHosts.h"
#include "dictionary/online/OnlineTextParsing.h"
#include "dictionary/webpage/GoogleWebContentAccessController.h"
#include "foundation/errors/ErrorCustom.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>

namespace {

const QString kMobilePagePath = QStringLiteral("/m?hl=zh-tw&oe=UTF8&sl=%1&tl=%2&q=%3");
const QString kTranslatePagePath = QStringLiteral("/m/translate#view=home&op=translate&sl=%1&tl=%2&text=%3");
const QString kMissingArguments = QStringLiteral("string, fromLangCode, toLangCode cannot be nil.");

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

} // namespace

GoogleDictionaryTranslationEngine::~GoogleDictionaryTranslationEngine()
{
    m_wait.cancel();
}

QString GoogleDictionaryTranslationEngine::dictionaryWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
{
    if (text.isEmpty() || fromLanguage.isEmpty() || toLanguage.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__,
            kMissingArguments);
        return QString();
    }
    if (!checkSiteReachable(OnlineEngineHosts::kKeyGoogleTranslate, OnlineEngineHosts::kDefaultGoogleTranslate, error))
        return QString();
    QMutexLocker lock(&m_lookUpMutex);
    const LookUpWait::Answer answer
        = loadingDictionaryResultWithSting(text, codeWithLanguage(fromLanguage), codeWithLanguage(toLanguage));
    if (error && answer.error)
        *error = answer.error;
    return answer.resultHTML;
}

LookUpWait::Answer GoogleDictionaryTranslationEngine::loadingDictionaryResultWithSting(
    const QString& text, const QString& fromLang, const QString& toLang)
{
    const std::optional<uint64_t> number = m_wait.begin();
    if (!number)
        return {};
    MainQueue::async([this, number = *number, text, fromLang, toLang] {
        if (!m_accessController) {
            m_accessController = new GoogleWebContentAccessController(this);
            // The application owns it, so it goes before the web engine does at exit.
            m_accessController->setParent(QCoreApplication::instance());
        }
        m_driverLookUp = number;
        m_accessController->lookupWithString(text, fromLang, toLang);
    });
    return m_wait.wait(kLookUpWaitLimit, className());
}

void GoogleDictionaryTranslationEngine::webContentAccessController(
    WebContentAccessController& /*controller*/, const QString& resultHTML)
{
    m_wait.finish(m_driverLookUp, resultHTML, nullptr);
}

void GoogleDictionaryTranslationEngine::webContentAccessController(
    WebContentAccessController& /*controller*/, const ErrorPtr& error)
{
    m_wait.finish(m_driverLookUp, QString(), error);
}

QUrl GoogleDictionaryTranslationEngine::translationURLWithString(
    const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const
{
    if (text.isEmpty() || fromLanguageCode.isEmpty() || toLanguageCode.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
        return QUrl();
    }
    // The whole text is one query value: "&" and every other reserved character are escaped.
    return OnlineEngineHosts::address(OnlineEngineHosts::kKeyGoogleTranslate,
        OnlineEngineHosts::kDefaultGoogleTranslate,
        kMobilePagePath.arg(percentEncoded(fromLanguageCode), percentEncoded(toLanguageCode), percentEncoded(text)));
}

QUrl GoogleDictionaryTranslationEngine::dictionaryURLWithString(
    const QString& text, const QString& fromLanguageCode, const QString& toLanguageCode, ErrorPtr* error) const
{
    if (text.isEmpty() || fromLanguageCode.isEmpty() || toLanguageCode.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__,
            kMissingArguments);
        return QUrl();
    }
    const QUrl url = OnlineEngineHosts::address(OnlineEngineHosts::kKeyGoogleTranslate,
        OnlineEngineHosts::kDefaultGoogleTranslate,
        kTranslatePagePath.arg(percentEncoded(fromLanguageCode), percentEncoded(toLanguageCode), percentEncoded(text)));
    if (!url.isValid()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__,
            QStringLiteral("dictionaryURLString is nil."));
    }
    return url;
}

QString GoogleDictionaryTranslationEngine::translationWithString(
    const QString& text, const QString& fromLanguage, const QString& toLanguage, ErrorPtr* error)
{
    if (text.isEmpty() || fromLanguage.isEmpty() || toLanguage.isEmpty()) {
        reportError(error, ErrorCustom::kCodeParameterInvalidity, ErrorCustom::kReasonParameterInvalidity, __LINE__);
        return QString();
    }
    if (!checkSiteReachable(OnlineEngineHosts::kKeyGoogleTranslate, OnlineEngineHosts::kDefaultGoogleTranslate, error))
        return QString();

    QString translation;
    bool translated = false;
    for (const QString& part : OnlineTextParsing::divideString(text, fromLanguage, kMaxPartLength)) {
        const QUrl url
            = translationURLWithString(part, codeWithLanguage(fromLanguage), codeWithLanguage(toLanguage), nullptr);
        if (!url.isValid()) {
            reportError(error, ErrorCustom::kCodeOperationFailed, ErrorCustom::kReasonOperationFailed, __LINE__);
            return QString();
        }
        const QString page = responseStringWithURL(url, kPageTimeout, error);
        if (page.isEmpty())
            continue;
        const QString partText = GoogleMobilePage::translatedText(page);
        if (partText.isNull())
            continue;
        translation += partText;
        translated = true;
        NotificationCenter::defaultCenter().postNotificationName(kSubStringTranslateFinishedNotification, QVariant(),
            {{kTranslatedSubStringKey, partText}, {kOriginalSubStringKey, part}});
    }
    return translated ? OnlineTextParsing::stringByRemovingPercentEncoding(translation) : QString();
}
