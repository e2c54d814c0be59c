#pragma once

// The room page's web page: the room stays in the view, and a link the user follows (also one that
// asks for a new window) opens in the desktop's browser instead, when it is an http or https address;
// other links go nowhere. The room's own loads and redirects proceed. What the page writes to its
// console (the room's messages among it) is the users' conversation: only its length is logged.
//
// Main thread only.

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class ChatRoomPage final : public QWebEnginePage {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl& url)>;

    ChatRoomPage(LinkOpener openLink, QObject* parent);

    // Whether the address is a web address that may be handed to the browser.
    static bool isWebAddress(const QUrl& url);
    // Whether two addresses share scheme, host and port.
    static bool sameOrigin(const QUrl& a, const QUrl& b);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceID) override;

private:
    LinkOpener m_openLink;
};
