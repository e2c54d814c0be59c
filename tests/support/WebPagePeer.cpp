/*
 * Serves canned web pages over HTTP and lets a test look up what was asked for. A request reaches
 * answer() through the callback given to m_http, which picks the handler registered for its path,
 * or replies 404. The static page builders only make bodies; a test registers them with setPage,
 * or with setRoute when the reply depends on the request.
 */
#include "tests/support/WebPagePeer.h"

#include <QUrlQuery>

WebPagePeer::WebPagePeer()
    : m_http([this](const PeerRequest& request) { return answer(request); })
{
}

void WebPagePeer::setRoute(const QByteArray& path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    // Registering a path again replaces its handler, so a test can change a page between requests.
    m_routes.insert(path, std::move(handler));
}

void WebPagePeer::setPage(const QByteArray& path, const QByteArray& body, int status)
{
    setRoute(path, [body, status](const PeerRequest&) { return html(body, status); });
}

PeerReply WebPagePeer::answer(const PeerRequest& request)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        // The handler is copied under the lock and called after it is released, so it may take its
        // time or call setRoute itself. An unknown path yields an empty handler, which leads to
        // the 404.
        handler = m_routes.value(request.path);
    }
    return handler ? handler(request) : html("<html><body>not here</body></html>", 404);
}

QList<PeerRequest> WebPagePeer::requests(const QByteArray& path) const
{
    QList<PeerRequest> found;
    for (const PeerRequest& request : m_http.requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

QList<QByteArray> WebPagePeer::paths() const
{
    QList<QByteArray> found;
    for (const PeerRequest& request : m_http.requests())
        found.append(request.path);
    return found;
}

QString WebPagePeer::queryValue(const PeerRequest& request, const QString& key)
{
    const QUrlQuery query(QString::fromLatin1(request.query));
    // Percent-encoding is decoded, so a%20b gives "a b", but a plus sign stays a plus sign. A
    // missing key gives a null string.
    return query.hasQueryItem(key) ? query.queryItemValue(key, QUrl::FullyDecoded) : QString();
}

QByteArray WebPagePeer::rawQueryValue(const PeerRequest& request, const QByteArray& key)
{
    for (const QByteArray& pair : request.query.split('&')) {
        // The "=" is part of the match, so key "t" does not match "text=1". The value keeps its
        // encoding: "q=a%2Bb" gives "a%2Bb" for "q". The first match wins.
        if (pair.startsWith(key + '='))
            return pair.mid(key.size() + 1);
    }
    return QByteArray();
}

PeerReply WebPagePeer::html(const QByteArray& body, int status)
{
    return PeerReply {status, {{"Content-Type", "text/html; charset=utf-8"}}, body};
}

QByteArray WebPagePeer::typingPage(TypingBehaviour behaviour)
{
    QByteArray reaction;
    // Silent leaves the reaction empty: the page still notices typing but never fills the result.
    // The page polls the field every 20 ms, so it also sees text set by a script, which fires no
    // input event.
    switch (behaviour) {
    case TypingBehaviour::Echo:
        reaction = "result.textContent = typed;";
        break;
    case TypingBehaviour::Silent:
        break;
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
           "<textarea class=\"source\"></textarea><div class=\"result\"></div>"
           "<script>var source = document.getElementsByClassName('source')[0];"
           "var result = document.getElementsByClassName('result')[0]; var last = '';"
           "setInterval(function() { var typed = source.value; if (typed === last) return; last = typed; "
        + reaction + " }, 20);</script></body></html>";
}

QByteArray WebPagePeer::baiduHomePage(const QString& gtk, const QString& token)
{
    // The token and gtk are placed unescaped between single quotes, so neither may contain a
    // quote, a backslash or a line break. A script without either value comes first, so a reader
    // that looks only at the first script finds nothing.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
           "<script>var unrelated = 1;</script>"
           "<script>window.common = {\n  token: '"
        + token.toUtf8() + "',\n  systime: '1'\n};\nwindow.gtk = '" + gtk.toUtf8()
        + "';\n</script></head><body><div id=\"main\">translator</div></body></html>";
}

QByteArray WebPagePeer::googleMobilePage(const QStringList& translations)
{
    QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><div class=\"header\">t</div>";
    for (const QString& translation : translations)
        body += "<div dir=\"ltr\" class=\"t0\">" + translation.toUtf8() + "</div>";
    return body + "</body></html>";
}

QByteArray WebPagePeer::yahooJapanPage(const QStringList& blocks)
{
    QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><div id=\"ds\">";
    for (const QString& block : blocks) {
        const QByteArray name = block.toUtf8();
        // Each block's name serves as comment marker, class and text: "a" gives an opening comment
        // a, a div of class a reading "entry a", and a closing comment /a.
        body += "<!-- " + name + " --><div class=\"" + name + "\">entry " + name + "</div><!-- /" + name + " -->\n";
    }
    return body + "</div></body></html>";
}

QByteArray WebPagePeer::yahooJapanNoResultPage()
{
    return "<!DOCTYPE html><html><body><div class=\"noRes\">no result</div></body></html>";
}

QByteArray WebPagePeer::yahooTaiwanPage(const QByteArray& entries)
{
    return "<!DOCTYPE html><html><body><div id=\"left\"><div><div id=\"main\">" + entries
        + "<div class='compTabsControl '>tabs</div>"
          "<div class=\"compAjaxPagination mt-40 mb-20 ta-c\" >pages</div>"
          "</div></div><div id=\"right\">side</div></body></html>";
}

QByteArray WebPagePeer::yahooTaiwanNoResultPage()
{
    // The page names no charset itself; html() declares UTF-8 in the header, which matches these
    // bytes.
    return QStringLiteral("<!DOCTYPE html><html><body><p>很抱歉，字典找不到您要的資料喔！</p></body></html>").toUtf8();
}
