/*
 * Answers an AI client's HTTP requests from canned data. A request is looked up by method and path
 * among the queued replies and uses up the oldest one; with none left, it gets a fixed default for
 * its path. Tests queue replies while the HTTP peer's threads call answer(), so both sides hold
 * m_mutex around the map. The static builders touch no shared state and can be combined, for
 * instance a delayed cut stream, before script() queues the result.
 */
#include "tests/support/AIServicePeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives keys such as "GET /lorimel/api/ai/test", so the same path can have separate queues for GET
// and DELETE.
QByteArray routeKey(const QByteArray& method, const QByteArray& path)
{
    return method + ' ' + path;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// As the last member, m_http is built after the mutex and the map, so a request that arrives at
// once finds both ready.
AIServicePeer::AIServicePeer()
    : m_http([this](const PeerRequest& request) { return answer(request); })
{
}

QUrl AIServicePeer::baseURL() const
{
    QUrl url = m_http.origin();
    url.setPath(QStringLiteral("/lorimel"));
    return url;
}

QList<PeerRequest> AIServicePeer::requestsTo(const QByteArray& path) const
{
    QList<PeerRequest> found;
    for (const PeerRequest& request : m_http.requests()) {
        // The path must match exactly, while the method is ignored: a GET and a DELETE of one room
        // are both returned.
        if (request.path == path)
            found << request;
    }
    return found;
}

void AIServicePeer::script(const QByteArray& method, const QByteArray& path, const PeerReply& reply)
{
    std::lock_guard lock(m_mutex);
    m_scripts[routeKey(method, path)].append(reply);
}

void AIServicePeer::scriptVersion(const QString& version)
{
    const QJsonObject mac {{QStringLiteral("version"), version},
        {QStringLiteral("supportOsVersion"), QJsonObject {{QStringLiteral("major"), 1}, {QStringLiteral("minor"), 0}}}};
    // Serves one version check only; the next one falls back to the default version 1.2.3 unless
    // another is queued.
    script("GET", kVersionPath,
        PeerReply::json(QJsonDocument(QJsonObject {{QStringLiteral("status"), 200},
                                          {QStringLiteral("data"), QJsonObject {{QStringLiteral("mac"), mac}}}})
                            .toJson(QJsonDocument::Compact)));
}

QByteArray AIServicePeer::eventStream(const QList<QPair<int, QString>>& events)
{
    QByteArray stream;
    // QJsonObject sorts its keys, so {200, "Hi"} becomes data: {"message":"Hi","status":200} and
    // two newlines, 37 bytes.
    for (const auto& [status, message] : events)
        stream += "data: " + compact(QJsonObject {{"status", status}, {"message", message}}) + "\n\n";
    return stream;
}

PeerReply AIServicePeer::streamReply(const QList<QPair<int, QString>>& events)
{
    return PeerReply {200, {{"Content-Type", "text/event-stream; charset=utf-8"}}, eventStream(events)};
}

PeerReply AIServicePeer::cutStreamReply(const QList<QPair<int, QString>>& events)
{
    PeerReply reply = streamReply(events);
    // There must be at least one event, since constLast() needs an element.
    const QByteArray last = eventStream({events.constLast()});
    // Keeps all earlier events whole. For "Hi" and " there" the events take 37 and 41 bytes, so
    // the cut falls at 78 - 41 + 20 = 57.
    reply.cutAfter = reply.body.size() - last.size() + last.size() / 2;
    return reply;
}

PeerReply AIServicePeer::delayed(PeerReply reply, int milliseconds)
{
    reply.delayMilliseconds = milliseconds;
    return reply;
}

QByteArray AIServicePeer::roomJson(const QString& roomID, int status)
{
    const QJsonObject room {
        {"createTChatAction", "New"},
        {"hostDisplayName", "Host"},
        {"hostLanguage", "en"},
        {"supportedLanguages", QJsonArray {"en", "zh_tw"}},
        {"userLimit", 5},
        {"id", roomID},
        {"baseUrl", "https://chat.invalid/room"},
        {"token", "room-token"},
        {"isRoomGuest", false},
    };
    // The status goes into the JSON body only; the HTTP status is set by the reply that carries
    // it.
    return compact(QJsonObject {{"message", "OK"}, {"status", status}, {"data", room}});
}

PeerReply AIServicePeer::answer(const PeerRequest& request)
{
    {
        // Finding and taking happen under one lock, so two simultaneous requests cannot get the
        // same reply.
        std::lock_guard lock(m_mutex);
        auto scripted = m_scripts.find(routeKey(request.method, request.path));
        // A used-up queue stays in the map as an empty list, hence the second check.
        if (scripted != m_scripts.end() && !scripted->isEmpty())
            return scripted->takeFirst();
    }
    return defaultReply(request);
}

PeerReply AIServicePeer::defaultReply(const PeerRequest& request)
{
    const QByteArray& path = request.path;
    if (path == kTokenPath)
        return PeerReply::text(kTestToken);
    if (path == kTestPath || path == kProofreadPath || path == kRewritePath || path == kSummarizePath
        || path == kPublishPath || path == kCreateEmailPath || path == kAskPath)
        return streamReply({{200, QStringLiteral("Hi")}, {200, QStringLiteral(" there")}});
    if (path == kTranslatePath)
        return PeerReply::json(compact(QJsonObject {{"message", "OK"}, {"status", 200}, {"data", "translated"}}));
    if (path == kVersionPath) {
        const QJsonObject mac {{"version", "1.2.3"}, {"major", 1}, {"minor", 2}, {"build", 3},
            {"supportOsVersion", QJsonObject {{"major", 11}, {"minor", 0}}}};
        return PeerReply::json(
            compact(QJsonObject {{"message", "OK"}, {"status", 200}, {"data", QJsonObject {{"mac", mac}}}}));
    }
    if (path == kRoomPath && request.method == "POST")
        return PeerReply::json(roomJson(QStringLiteral("room-1")));
    // The slash keeps the bare room path out of this branch. The rest is decoded, so "a%20b" comes
    // back as the room "a b".
    if (path.startsWith(kRoomPath + '/')) {
        const QString roomID = QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(kRoomPath.size() + 1)));
        if (request.method == "DELETE")
            return PeerReply::json(compact(QJsonObject {{"message", "OK"}, {"status", 200}, {"data", roomID}}));
        return PeerReply::json(roomJson(roomID));
    }
    return PeerReply::json(compact(QJsonObject {{"message", "Not Found"}, {"status", 404}}), 404);
}
