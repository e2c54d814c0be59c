#pragma once

// The Baidu web translator's page access: its home page, loaded into a hidden page on first use,
// publishes two values in its scripts ("gtk" and "token"); a request is signed by running our signing
// script (resource "sign.js", function hash(text, gtk)) and sent to the translator's interface
// "/v2transapi" with the cookies the page received, which the web engine's cookie store shares with
// the HTTP client. The JSON reply becomes HTML through BaiduJsonFormatter.
//
// Page state: unknown until the first request (nothing is loaded before), loading, ready (values
// read), or stale (a load failed, was stopped, or the server refused a request); a request on a page
// that is not ready reloads it first. The translator's origin is a setting (OnlineEngineHosts.h).
//
// Threads: made, used and destroyed on the main thread; completion blocks run on the main thread. The
// request itself runs on a pool thread.

#include "platform/core/Error.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookieJar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class HiddenWebPage;
class QWebEngineLoadingInfo;

class BaiduWebApiAccessController : public QObject {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("BaiduWebApiAccessController");
    static constexpr qint64 kCodeServerError = 103;
    // Seconds the home page may take to load, and seconds a request may stay idle.
    static constexpr double kPageLoadTimeout = 30.0;
    static constexpr double kRequestTimeout = 10.0;

    using CompletionHandler = std::function<void(const QString& html, const ErrorPtr& error)>;

    explicit BaiduWebApiAccessController(QObject* parent = nullptr);
    ~BaiduWebApiAccessController() override;

    // A dictionary request: the reply's full dictionary view.
    void lookupWithString(
        const QString& text, const QString& fromLang, const QString& toLang, CompletionHandler handler);
    // A translation request: the reply's translated text.
    void translateWithString(
        const QString& text, const QString& fromLang, const QString& toLang, CompletionHandler handler);

    // The quoted value of the one match of the pattern (case ignored) in the text; null for no match,
    // several matches, or a match that does not split into exactly three pieces at its quote.
    static QString valueWithPattern(const QString& pattern, const QString& source);
    // The reply as HTML (translateTextOnly: the translated text); null with *errorCode set when the
    // reply is a refusal ("error" or "errno", whose 0 counts too) and -1 when there is no reply.
    static QString htmlWithJSONData(const QByteArray& data, bool translateTextOnly, qint64* errorCode);

    // Tests replace the signing script.
    void setMainScript(const QString& script) { m_mainScript = script; }

    // The page values; null until read.
    QString gtk() const { return m_gtk; }
    QString token() const { return m_token; }

private:
    void fetchResultWithSource(const QString& text, const QString& fromLang, const QString& toLang,
        bool translateTextOnly, CompletionHandler handler);
    void loadWebViewWithCompleteHandler(std::function<void()> handler);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void loadEnded(bool succeeded);
    void getNecessaryData();
    void sendRequest(const QString& text, const QString& fromLang, const QString& toLang, const QString& sign,
        bool translateTextOnly, CompletionHandler handler);
    QUrl homePageAddress() const;

    QString m_mainScript;
    QPointer<HiddenWebPage> m_webView;
    QString m_gtk;
    QString m_token;
    // Empty: loading (or never loaded); false: stale; true: ready.
    std::optional<bool> m_loadWebViewState;
    bool m_loading = false;
    std::function<void()> m_loadWebViewCompletionHandler;
    QNetworkCookieJar m_cookieJar; // the web engine's cookies, as its store announces them
};
