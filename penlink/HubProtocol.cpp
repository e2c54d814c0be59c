/*
 * Translates between the hub's wire format and the program's own structures, without keeping any
 * state. Incoming bytes are cut into records at a separator, and each record is parsed as JSON and
 * read both as a hub message and as a handshake answer. Outgoing records are compact JSON objects
 * with the separator appended. The rest interprets the negotiation reply and derives the
 * negotiation, WebSocket and log forms of a hub address. Unusable input yields an empty optional,
 * not an exception.
 */
#include "penlink/HubProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace HubProtocol {

namespace {

std::optional<QJsonObject> objectOf(const QByteArray& text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // Valid JSON that is not an object, such as an array, is rejected as well.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray record(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + kRecordSeparator;
}

bool offersTextOverWebSockets(const QJsonArray& transports)
{
    for (const QJsonValue& transport : transports) {
        const QJsonObject entry = transport.toObject();
        // An entry that is not an object converts to an empty one, so it fails this comparison and
        // is skipped.
        if (entry.value(QStringLiteral("transport")).toString() != QStringLiteral("WebSockets"))
            continue;
        if (entry.value(QStringLiteral("transferFormats")).toArray().contains(QStringLiteral("Text")))
            return true;
    }
    return false;
}

} // namespace

// Cuts off the complete records and leaves an unfinished one in the buffer for the next call: with
// | as separator, "ab|cd|e" gives "ab" and "cd" and keeps "e". A record of exactly the maximum
// size passes. When a record is too long, everything is discarded, including the complete records
// before it.
QList<QByteArray> takeRecords(QByteArray& buffer, bool* overflow, qsizetype maximumRecordSize)
{
    QList<QByteArray> records;
    qsizetype start = 0;
    bool tooLong = false;
    for (qsizetype end = buffer.indexOf(kRecordSeparator); end >= 0 && !tooLong;
         end = buffer.indexOf(kRecordSeparator, start)) {
        tooLong = end - start > maximumRecordSize;
        records.append(buffer.mid(start, end - start));
        start = end + 1;
    }
    buffer.remove(0, start);
    // The unfinished rest is bound by the same limit, so a sender that never ends its record
    // cannot grow the buffer without end.
    tooLong = tooLong || buffer.size() > maximumRecordSize;
    if (tooLong) {
        buffer.clear();
        records.clear();
    }
    if (overflow)
        *overflow = tooLong;
    return records;
}

namespace {

std::optional<HubMessage> messageOf(const std::optional<QJsonObject>& object)
{
    // A numeric type is what makes an object a hub message. Other fields may be missing and then
    // read as empty or false, so a close message without allowReconnect forbids reconnecting.
    if (!object || !object->value(QStringLiteral("type")).isDouble())
        return std::nullopt;
    HubMessage message;
    message.type = object->value(QStringLiteral("type")).toInteger();
    message.target = object->value(QStringLiteral("target")).toString();
    message.arguments = object->value(QStringLiteral("arguments")).toArray();
    message.error = object->value(QStringLiteral("error")).toString();
    message.allowReconnect = object->value(QStringLiteral("allowReconnect")).toBool();
    // An invocation without a target could not be matched to a handler.
    if (message.type == qint64(MessageType::Invocation) && message.target.isEmpty())
        return std::nullopt;
    return message;
}

// Has three outcomes: no value when this is not a handshake answer, an empty text when it accepts,
// and a reason when it refuses. Thus {} accepts.
std::optional<QString> handshakeRefusalOf(const std::optional<QJsonObject>& object)
{
    if (!object || object->contains(QStringLiteral("type")))
        return std::nullopt;
    const QJsonValue error = object->value(QStringLiteral("error"));
    if (error.isUndefined() || error.isNull())
        return QString();
    const QString reason = error.toString();
    // An error that is empty or not a string still counts as a refusal, so it needs a substitute
    // text; an empty one would read as acceptance.
    return reason.isEmpty() ? QStringLiteral("Handshake refused") : reason;
}

} // namespace

std::optional<HubMessage> parseMessage(const QByteArray& text)
{
    return messageOf(objectOf(text));
}

std::optional<QString> parseHandshakeResponse(const QByteArray& text)
{
    return handshakeRefusalOf(objectOf(text));
}

Record readRecord(const QByteArray& text)
{
    // The text is parsed once for both readings. At most one of them holds a value, since a
    // message needs a "type" and a handshake answer must have none.
    const std::optional<QJsonObject> object = objectOf(text);
    return Record {messageOf(object), handshakeRefusalOf(object)};
}

std::optional<NegotiateReply> parseNegotiateReply(const QByteArray& body)
{
    const std::optional<QJsonObject> object = objectOf(body);
    if (!object)
        return std::nullopt;
    NegotiateReply reply;
    reply.error = object->value(QStringLiteral("error")).toString();
    // An error takes precedence over a redirect, and a redirect over connection details; the
    // fields of the later cases stay at their defaults.
    if (!reply.error.isEmpty())
        return reply;
    const QString url = object->value(QStringLiteral("url")).toString();
    if (!url.isEmpty()) {
        reply.redirectUrl = QUrl(url, QUrl::StrictMode);
        // A relative address is refused because the redirect is used as a complete hub address of
        // its own.
        if (!reply.redirectUrl.isValid() || reply.redirectUrl.isRelative())
            return std::nullopt;
        reply.redirectAccessToken = object->value(QStringLiteral("accessToken")).toString();
        return reply;
    }
    reply.connectionId = object->value(QStringLiteral("connectionId")).toString();
    reply.connectionToken = object->value(QStringLiteral("connectionToken")).toString();
    reply.negotiateVersion = object->value(QStringLiteral("negotiateVersion")).toInteger();
    reply.offersWebSockets = offersTextOverWebSockets(object->value(QStringLiteral("availableTransports")).toArray());
    // A missing WebSocket offer is not a parse failure; it is left in the reply for the caller to
    // judge. A missing identifier or required token is.
    if (reply.connectionId.isEmpty() || (reply.negotiateVersion >= 1 && reply.connectionToken.isEmpty()))
        return std::nullopt;
    return reply;
}

QByteArray handshakeRequest()
{
    return record(QJsonObject {{QStringLiteral("protocol"), QStringLiteral("json")}, {QStringLiteral("version"), 1}});
}

QByteArray pingMessage()
{
    return record(QJsonObject {{QStringLiteral("type"), qint64(MessageType::Ping)}});
}

QByteArray closeMessage()
{
    return record(QJsonObject {{QStringLiteral("type"), qint64(MessageType::Close)}});
}

QUrl negotiateUrl(const QUrl& hubUrl)
{
    QUrl url = hubUrl;
    // Taking the path encoded and setting it back strictly preserves its percent escapes. An
    // address ending in /hub?x=1 becomes /hub/negotiate?x=1&negotiateVersion=1.
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("negotiate"), QUrl::StrictMode);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("negotiateVersion"), QStringLiteral("1"));
    url.setQuery(query);
    return url;
}

QUrl webSocketUrl(const QUrl& hubUrl, const QString& connectionToken)
{
    QUrl url = hubUrl;
    url.setScheme(hubUrl.scheme() == QStringLiteral("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    QUrlQuery query(url);
    // The token is encoded beforehand because QUrlQuery leaves characters such as + as they are,
    // and a server may read that as a blank: "a+b=" is sent as "a%2Bb%3D".
    query.addQueryItem(QStringLiteral("id"), QString::fromLatin1(QUrl::toPercentEncoding(connectionToken)));
    url.setQuery(query);
    return url;
}

QString loggableUrl(const QUrl& url)
{
    // Query and user info can carry tokens or passwords, so they are kept out of the log.
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

} // namespace HubProtocol
