#pragma once

// Plays the outside web pages and services of the online dictionary engines on 127.0.0.1: routes by
// path, each answered by a handler, and the shapes of pages and replies the engines rely on (a page to
// type into, the web translator's home page and interface replies, the Google mobile page, the two
// Yahoo dictionary pages). The pages are our own, written for the tests. A path without a route is
// answered 404. Every connection runs on its own thread; handlers must be thread-safe.

#include "tests/support/LoopbackHttpPeer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

class WebPagePeer {
public:
    using Handler = LoopbackHttpPeer::Handler;

    // What the typing page does once text has been typed into its input box (class "source"): Echo
    // writes the text into the result element (class "result") at once, and Silent does nothing.
    enum class TypingBehaviour { Echo, Silent };

    WebPagePeer();

    QUrl origin() const { return m_http.origin(); }

    // Answers requests for the path (without query) with the handler; replaces an earlier route.
    void setRoute(const QByteArray& path, Handler handler);
    // Answers the path with the same HTML page every time.
    void setPage(const QByteArray& path, const QByteArray& html, int status = 200);

    // The requests received for the path, in arrival order.
    QList<PeerRequest> requests(const QByteArray& path) const;
    qsizetype requestCount(const QByteArray& path) const { return requests(path).size(); }
    // The paths of every request received, in arrival order.
    QList<QByteArray> paths() const;

    // The percent-decoded value of a query key; null when the key is absent.
    static QString queryValue(const PeerRequest& request, const QString& key);
    // The raw (still encoded) value of a query key.
    static QByteArray rawQueryValue(const PeerRequest& request, const QByteArray& key);

    static PeerReply html(const QByteArray& body, int status = 200);
    static QByteArray typingPage(TypingBehaviour behaviour);
    // The translator's home page: its scripts publish the values as "gtk: '...'" and "token: '...'".
    static QByteArray baiduHomePage(const QString& gtk, const QString& token);
    // A Google mobile translation page holding each text in a "t0" division.
    static QByteArray googleMobilePage(const QStringList& translations);
    // A Yahoo Japanese result page holding the named entry blocks ("DSm1" ...) in the order given.
    static QByteArray yahooJapanPage(const QStringList& blocks);
    static QByteArray yahooJapanNoResultPage();
    // A Yahoo Chinese result page holding the entries, among the site's own furniture.
    static QByteArray yahooTaiwanPage(const QByteArray& entries);
    static QByteArray yahooTaiwanNoResultPage();

private:
    PeerReply answer(const PeerRequest& request);

    mutable std::mutex m_mutex; // guards m_routes
    QHash<QByteArray, Handler> m_routes;
    LoopbackHttpPeer m_http; // last: it stops before the routes go
};
