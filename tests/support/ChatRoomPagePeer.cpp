/*
 * Serves a chat room page and its script from files and keeps what the page reports back. The
 * constructor installs the routes that all rooms share; serveRoom() and redirectRoom() each add
 * one room's path and return the address to load. Requests to /received and /posted get a plain
 * "ok", and their entries in the page peer's request log are the results a test reads.
 */
#include "tests/support/ChatRoomPagePeer.h"

#include <QFile>

namespace {

QByteArray pageFile(const char* name)
{
    QFile file(QStringLiteral(LORIMEL_CHAT_ROOM_PAGE_DIR "/") + QLatin1String(name));
    // A file that cannot be opened yields an empty body, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray roomPath(const QString& roomID)
{
    // Encodes the identifier for use as a route: "a b" becomes "/room/a%20b".
    return "/room/" + QUrl::toPercentEncoding(roomID);
}

} // namespace

ChatRoomPagePeer::ChatRoomPagePeer()
{
    // The script is read once, here, and kept in the handler; room.html is read again on each
    // serveRoom().
    m_pages.setRoute("/room.js", [script = pageFile("room.js")](const PeerRequest&) {
        PeerReply reply = PeerReply::text(script);
        reply.headers = {{"Content-Type", "text/javascript; charset=utf-8"}};
        return reply;
    });
    m_pages.setRoute("/received", [](const PeerRequest&) { return PeerReply::text("ok"); });
    m_pages.setRoute("/posted", [](const PeerRequest&) { return PeerReply::text("ok"); });
}

QUrl ChatRoomPagePeer::serveRoom(const QString& roomID, const QString& query)
{
    m_pages.setPage(roomPath(roomID), pageFile("room.html"));
    QUrl address = origin();
    address.setPath(QStringLiteral("/room/") + roomID);
    address.setQuery(query);
    return address;
}

QUrl ChatRoomPagePeer::redirectRoom(const QString& roomID, const QUrl& target)
{
    // The target is captured by value because the handler runs after this call has returned.
    m_pages.setRoute(roomPath(roomID), [target](const PeerRequest&) {
        PeerReply reply = PeerReply::text("", 302);
        reply.headers = {{"Location", target.toEncoded()}};
        return reply;
    });
    QUrl address = origin();
    address.setPath(QStringLiteral("/room/") + roomID);
    return address;
}

QStringList ChatRoomPagePeer::receivedChatData() const
{
    QStringList data;
    for (const PeerRequest& request : m_pages.requests("/received"))
        data.append(QString::fromUtf8(request.body));
    return data;
}
