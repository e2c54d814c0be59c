/*
 * Sorts navigations into those the room view loads and those the link opener gets. A clicked link
 * is refused in the view and handed over; a request for a new window gets a short-lived page that
 * intercepts its navigation in the same way. Both paths filter with isWebAddress and use the same
 * opener.
 */
#include "assistant/chat/ChatRoomPage.h"

#include <QDebug>

namespace {

// The page a link for a new window lands in: it hands the link's address on and goes.
class LinkCatcher final : public QWebEnginePage {
public:
    LinkCatcher(ChatRoomPage::LinkOpener openLink, QObject* parent)
        : QWebEnginePage(parent)
        , m_openLink(std::move(openLink))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (ChatRoomPage::isWebAddress(url) && m_openLink)
            m_openLink(url);
        // Deferred, because the engine is still inside a call on this page.
        deleteLater();
        return false;
    }

private:
    ChatRoomPage::LinkOpener m_openLink;
};

} // namespace

ChatRoomPage::ChatRoomPage(LinkOpener openLink, QObject* parent)
    : QWebEnginePage(parent)
    , m_openLink(std::move(openLink))
{
}

bool ChatRoomPage::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool ChatRoomPage::sameOrigin(const QUrl& a, const QUrl& b)
{
    // An address without a port gets its scheme's default, so an https address matches the same
    // host written with ":443". The 80 can only count for http, as other schemes fail
    // isWebAddress.
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return isWebAddress(a) && isWebAddress(b) && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

bool ChatRoomPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool /*isMainFrame*/)
{
    if (type != NavigationTypeLinkClicked)
        return true;
    if (isWebAddress(url) && m_openLink)
        m_openLink(url);
    return false;
}

QWebEnginePage* ChatRoomPage::createWindow(WebWindowType /*type*/)
{
    // createWindow is not told the address, so a page is needed to receive it. As a child of this
    // page, a catcher that never navigates is deleted with it.
    return new LinkCatcher(m_openLink, this);
}

void ChatRoomPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceID)
{
    // The page's address carries the room's token in its query: only the path is named.
    const QString source = QUrl(sourceID).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    qInfo().noquote() << QStringLiteral("Room page console, level %1, %2:%3: %4 characters")
                             .arg(int(level))
                             .arg(source)
                             .arg(lineNumber)
                             .arg(message.size());
}
