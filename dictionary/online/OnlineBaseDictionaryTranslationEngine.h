#pragma once

// The base of the engines that look words up and translate texts in outside web pages and services
// (Baidu, Google, the default online engine, Yahoo). It adds to the engine base the synchronous page
// fetch; the text division and scraping they share are the plain functions of OnlineTextParsing.h.
//
// The fetch blocks its calling thread for up to its time-out, so engines call it off the main thread.
// Every member may be called from any thread at once.

#include "dictionary/core/BaseDictionaryTranslationEngine.h"

#include <QString>
#include <QUrl>
#include <QVariant>

class OnlineBaseDictionaryTranslationEngine : public BaseDictionaryTranslationEngine {
public:
    // The browser the fetch presents itself as.
    static inline const QString kUserAgent
        = QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10.9; rv:25.0) Gecko/20100101 Firefox/25.0");

    static constexpr qint64 kCodeNetworkFailed = 3;
    static inline const QString kReasonNetworkFailed = QStringLiteral("Network Failed");

    // Stores an error of this engine (domain className()) in the slot unless it already holds one.
    void reportError(
        ErrorPtr* slot, qint64 code, const QString& reason, quint64 line, const QVariant& object = {}) const;
    // Whether the host of the site's origin (OnlineEngineHosts.h) is reachable; code 3 when not.
    bool checkSiteReachable(const QString& hostKey, const QString& defaultOrigin, ErrorPtr* error) const;

    // The body of the reply as UTF-8 text. Sends no cookies and keeps none; the time-out (seconds) is
    // an idle time-out. Null with an error (domain className()) when the address is missing (code 2)
    // or not an http or https address (code 1), for the transport's failure (a URL error), for a
    // status outside 200-299 (NSURLErrorDomain -1011 carrying the reply), and for a reply without a
    // body or one that is not UTF-8 (code 1). An error already in the slot is never replaced.
    QString responseStringWithURL(const QUrl& url, double timeoutInterval, ErrorPtr* error) const;
};
