#pragma once

// Plays the AI service's chat room pages on 127.0.0.1: a room page of our own (tests/support/chatroom)
// that speaks the "tchat" bridge, a room address that redirects elsewhere, and a record of the chat
// data the page was handed. Every connection runs on its own thread.

#include "tests/support/WebPagePeer.h"

#include <QStringList>
#include <QUrl>

class ChatRoomPagePeer {
public:
    ChatRoomPagePeer();

    QUrl origin() const { return m_pages.origin(); }
    WebPagePeer& pages() { return m_pages; }

    // Serves the room page at "/room/<room>" and answers its address with the token; a query
    // "autopost=1" makes the page post every message as it loads.
    QUrl serveRoom(const QString& roomID, const QString& query = QStringLiteral("token=room-token"));
    // Answers "/room/<room>" with a redirect to the address.
    QUrl redirectRoom(const QString& roomID, const QUrl& target);

    // The chat data texts the page received from the application, in order.
    QStringList receivedChatData() const;
    // How often a page that posts on its own has finished posting.
    qsizetype autopostCount() const { return m_pages.requestCount("/posted"); }

private:
    WebPagePeer m_pages;
};
