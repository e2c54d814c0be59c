#include "dictionary/webpage/BaiduWebApiAccessController.h"

#include "dictionary/online/BaiduJsonFormatter.h"
#include "dictionary/online/OnlineEngineHosts.h"
#include "dictionary/webpage/HiddenWebPage.h"
#include "dictionary/webpage/ScriptLiteral.h"
#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/HttpTransport.h"
#include "foundation/rest/RestRequestOperation.h"
#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/StringFormat.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <array>

namespace {

const QString kApiPath
    = QStringLiteral("/v2transapi?from=%1&to=%2&query=%3&transtype=realtime&simple_means_flag=3&sign=%4&token=%5");
// Answers the inner HTML of every script element of the page, in document order.
const QString kScriptsScript = QStringLiteral(
    "function temp() { var texts = []; var scripts = document.getElementsByTagName('script');"
    "for (var i = 0; i < scripts.length; i++) { texts.push(scripts[i].innerHTML); } return texts; } temp();");
const std::array<QString, 3> kGtkPatterns {
    QStringLiteral("gtk: '.*'"), QStringLiteral("window.gtk = '.*'"), QStringLiteral("window.gtk = \".*\"")};
const QString kTokenPattern = QStringLiteral("token: '.*'");

ErrorPtr accessError(qint64 code, const QString& reason, quint64 line, const QVariant& object = {})
{
    return ErrorCustom::errorWithDomain(BaiduWebApiAccessController::kClassName, code, line, reason, object);
}

// The text as the signing call of the translator's own page would quote it: apostrophes and line
// feeds escaped (the failure message shows it so).
QString singleQuotedEscaped(QString text)
{
    return text.replace(u'\'', QStringLiteral("\\'")).replace(u'\n', QStringLiteral("\\n"));
}

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString readSigningScript()
{
    QFile file(Bundle::mainBundle().pathForResource(QStringLiteral("sign"), QStringLiteral("js")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

BaiduWebApiAccessController::BaiduWebApiAccessController(QObject* parent)
    : QObject(parent)
    , m_mainScript(readSigningScript())
{
}

BaiduWebApiAccessController::~BaiduWebApiAccessController()
{
    delete m_webView;
}

QUrl BaiduWebApiAccessController::homePageAddress() const
{
    return OnlineEngineHosts::address(
        OnlineEngineHosts::kKeyBaiduTranslator, OnlineEngineHosts::kDefaultBaiduTranslator, QStringLiteral("/"));
}

void BaiduWebApiAccessController::lookupWithString(
    const QString& text, const QString& fromLang, const QString& toLang, CompletionHandler handler)
{
    fetchResultWithSource(text, fromLang, toLang, false, std::move(handler));
}

void BaiduWebApiAccessController::translateWithString(
    const QString& text, const QString& fromLang, const QString& toLang, CompletionHandler handler)
{
    fetchResultWithSource(text, fromLang, toLang, true, std::move(handler));
}

void BaiduWebApiAccessController::loadWebViewWithCompleteHandler(std::function<void()> handler)
{
    if (!m_webView) {
        m_webView = new HiddenWebPage(this);
        connect(m_webView, &QWebEnginePage::loadingChanged, this, &BaiduWebApiAccessController::loadingChanged);
        QWebEngineCookieStore* cookies = m_webView->profile()->cookieStore();
        connect(cookies, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie& cookie) { m_cookieJar.insertCookie(cookie); });
        connect(cookies, &QWebEngineCookieStore::cookieRemoved, this,
            [this](const QNetworkCookie& cookie) { m_cookieJar.deleteCookie(cookie); });
        cookies->loadAllCookies();
    }
    m_loadWebViewCompletionHandler = std::move(handler);
    m_loadWebViewState.reset();
    m_loading = true;
    const QUrl home = homePageAddress();
    if (!home.isValid()) {
        QTimer::singleShot(0, this, [this] { loadEnded(false); });
        return;
    }
    // Reloading means fresh values, so a page already shown is fetched again, not taken from a cache.
    if (m_webView->url() == home)
        m_webView->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    else
        m_webView->loadAddress(home);
    QTimer::singleShot(static_cast<int>(kPageLoadTimeout * 1000), m_webView, [this, page = m_webView] {
        if (m_loading && page == m_webView) {
            m_webView->triggerAction(QWebEnginePage::Stop);
            loadEnded(false);
        }
    });
}

void BaiduWebApiAccessController::loadingChanged(const QWebEngineLoadingInfo& info)
{
    if (!m_loading)
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        getNecessaryData();
    else if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
        loadEnded(false);
}

void BaiduWebApiAccessController::getNecessaryData()
{
    m_gtk.clear();
    m_token.clear();
    m_webView->runJavaScript(kScriptsScript, QWebEngineScript::ApplicationWorld, [this](const QVariant& result) {
        for (const QVariant& entry : result.toList()) {
            const QString script = entry.toString();
            for (const QString& pattern : kGtkPatterns) {
                if (!m_gtk.isNull())
                    break;
                m_gtk = valueWithPattern(pattern, script);
            }
            if (m_token.isNull())
                m_token = valueWithPattern(kTokenPattern, script);
            if (!m_gtk.isNull() && !m_token.isNull())
                break;
        }
        loadEnded(true);
    });
}

void BaiduWebApiAccessController::loadEnded(bool succeeded)
{
    if (!m_loading)
        return;
    m_loading = false;
    m_loadWebViewState = succeeded;
    if (auto handler = std::exchange(m_loadWebViewCompletionHandler, {}))
        handler();
}

QString BaiduWebApiAccessController::valueWithPattern(const QString& pattern, const QString& source)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator matches = expression.globalMatch(source);
    if (!matches.hasNext())
        return QString();
    const QString matched = matches.next().captured(0);
    if (matches.hasNext())
        return QString();
    const QChar quote = matched.contains(u'\'') ? u'\'' : u'"';
    const QStringList pieces = matched.split(quote);
    return pieces.size() == 3 ? pieces.at(1) : QString();
}

QString BaiduWebApiAccessController::htmlWithJSONData(const QByteArray& data, bool translateTextOnly, qint64* errorCode)
{
    if (data.isEmpty()) {
        *errorCode = -1;
        return QString();
    }
    const QJsonObject reply = QJsonDocument::fromJson(data).object();
    for (const QString& key : {QStringLiteral("error"), QStringLiteral("errno")}) {
        if (reply.contains(key)) {
            *errorCode = reply.value(key).toVariant().toLongLong();
            return QString();
        }
    }
    *errorCode = 0;
    return translateTextOnly ? BaiduJsonFormatter::baiduTranslateTextWithJsonDict(reply)
                             : BaiduJsonFormatter::baiduResultWithJsonDict(reply);
}

void BaiduWebApiAccessController::fetchResultWithSource(const QString& text, const QString& fromLang,
    const QString& toLang, bool translateTextOnly, CompletionHandler handler)
{
    if (m_loading && m_webView) {
        m_webView->triggerAction(QWebEnginePage::Stop);
        loadEnded(false);
    }
    const auto proceed = [this, text, fromLang, toLang, translateTextOnly, handler] {
        if (m_loadWebViewState != true) {
            handler(QString(),
                accessError(ErrorCustom::kCodeOperationFailed, QStringLiteral("Load webView failed"), __LINE__));
            return;
        }
        // The signing script and its call run inside one function, so that an exception the script
        // throws comes back as its message, which the failure carries.
        const QString guarded = QStringLiteral("(function () { try {\n%1\nreturn {sign: hash(%2, %3)};\n} catch (e) {"
                                               " return {error: String(e && e.message || e)}; } })()")
                                    .arg(m_mainScript, scriptStringLiteral(text), scriptStringLiteral(m_gtk));
        m_webView->runJavaScript(guarded, QWebEngineScript::ApplicationWorld,
            [this, text, fromLang, toLang, translateTextOnly, handler](const QVariant& result) {
                const QVariantMap answer = result.toMap();
                const QVariant sign = answer.value(QStringLiteral("sign"));
                if (sign.typeId() != QMetaType::QString || sign.toString().isEmpty()) {
                    const QString scriptFailure = answer.contains(QStringLiteral("error"))
                        ? answer.value(QStringLiteral("error")).toString()
                        : QStringLiteral("the signing script gave no text");
                    const ErrorPtr scriptError
                        = accessError(ErrorCustom::kCodeOperationFailed, scriptFailure, __LINE__);
                    handler(QString(),
                        accessError(ErrorCustom::kCodeOperationFailed,
                            StringFormat::format(QStringLiteral("hash failed -> %@"), singleQuotedEscaped(text)),
                            __LINE__, ErrorCustom::object(scriptError)));
                    return;
                }
                sendRequest(text, fromLang, toLang, sign.toString(), translateTextOnly, handler);
            });
    };
    if (m_loadWebViewState == true)
        proceed();
    else
        loadWebViewWithCompleteHandler(proceed);
}

void BaiduWebApiAccessController::sendRequest(const QString& text, const QString& fromLang, const QString& toLang,
    const QString& sign, bool translateTextOnly, CompletionHandler handler)
{
    HttpRequest request;
    request.method = "POST";
    request.timeoutInterval = kRequestTimeout;
    request.url
        = OnlineEngineHosts::address(OnlineEngineHosts::kKeyBaiduTranslator, OnlineEngineHosts::kDefaultBaiduTranslator,
            kApiPath.arg(percentEncoded(fromLang), percentEncoded(toLang), percentEncoded(text), percentEncoded(sign),
                percentEncoded(m_token)));
    QByteArrayList cookies;
    for (const QNetworkCookie& cookie : m_cookieJar.cookiesForUrl(homePageAddress()))
        cookies.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    if (!cookies.isEmpty())
        request.headers.append({"Cookie", cookies.join("; ")});

    QPointer<BaiduWebApiAccessController> self(this);
    GlobalQueue::async([self, request, translateTextOnly, handler] {
        HttpResponse response;
        ErrorPtr error;
        if (HttpTransport::perform(request, &response, &error)
            && (response.statusCode < 200 || response.statusCode > 299))
            error = RestError::errorForStatus(response);
        MainQueue::async([self, response, error, translateTextOnly, handler] {
            if (error) {
                handler(QString(), error);
                return;
            }
            qint64 errorCode = 0;
            const QString html = htmlWithJSONData(response.body, translateTextOnly, &errorCode);
            if (errorCode != 0) {
                // The page's values are stale: the next request loads the page again.
                if (self)
                    self->m_loadWebViewState = false;
                handler(QString(),
                    accessError(kCodeServerError, QStringLiteral("baidu server error = %1").arg(errorCode), __LINE__));
                return;
            }
            handler(html, nullptr);
        });
    });
}
