#pragma once

// The JSON hub protocol spoken with the AI service's real-time hub: the negotiation reply of the HTTP
// step, the handshake, and the hub messages that follow, each a JSON object ended by the record
// separator 0x1E. The readers take outside bytes: anything they cannot use gives no value, never a
// partial one.
//
// Pure functions of their input; callable from any thread.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace HubProtocol {

inline constexpr char kRecordSeparator = '\x1e';
// A record longer than this is refused, ended or not, so a peer cannot fill memory with one.
inline constexpr qsizetype kMaximumRecordSize = 1 << 20;

enum class MessageType : qint64 {
    Invocation = 1,
    StreamItem = 2,
    Completion = 3,
    StreamInvocation = 4,
    CancelInvocation = 5,
    Ping = 6,
    Close = 7,
};

struct HubMessage {
    qint64 type = 0; // a MessageType, or another number the client ignores
    QString target; // of an invocation
    QJsonArray arguments; // of an invocation
    QString error; // of a close; empty when none
    bool allowReconnect = false; // of a close
};

struct NegotiateReply {
    QString connectionId;
    QString connectionToken; // empty for negotiation version 0, which connects with connectionId
    qint64 negotiateVersion = 0;
    bool offersWebSockets = false; // a text transfer over WebSockets is among the transports
    QUrl redirectUrl; // set when the service sends the client to another hub
    QString redirectAccessToken;
    QString error; // the service refused the negotiation
};

// A record as the client takes it, read once: a hub message, the handshake answer, or neither.
struct Record {
    std::optional<HubMessage> message;
    std::optional<QString> handshakeRefusal; // of a handshake answer: empty when it accepts
};

// Takes every complete record off the front of the buffer; an unfinished one stays. Empty with
// overflow set when a record, ended or not, is longer than maximumRecordSize (the buffer is then
// emptied).
QList<QByteArray> takeRecords(
    QByteArray& buffer, bool* overflow = nullptr, qsizetype maximumRecordSize = kMaximumRecordSize);

Record readRecord(const QByteArray& record);

// A record (without its separator) as a hub message; none when it is no JSON object or has no type.
std::optional<HubMessage> parseMessage(const QByteArray& record);
// The handshake answer: the empty text when accepted, the service's error text when refused; none
// when the record is no handshake answer.
std::optional<QString> parseHandshakeResponse(const QByteArray& record);
// The body of the negotiation reply; none when it is no JSON object, names no connection and no
// redirect, or carries no error.
std::optional<NegotiateReply> parseNegotiateReply(const QByteArray& body);

// The records the client sends, separator included.
QByteArray handshakeRequest();
QByteArray pingMessage();
QByteArray closeMessage();

// "<hub path>/negotiate" with the hub's query and "negotiateVersion=1".
QUrl negotiateUrl(const QUrl& hubUrl);
// The hub URL on ws/wss with "id=" the connection's token added to its query.
QUrl webSocketUrl(const QUrl& hubUrl, const QString& connectionToken);
// The URL without its query, for the log: the query carries the access token.
QString loggableUrl(const QUrl& url);

} // namespace HubProtocol
