#pragma once

// Plays the AI service's real-time hub for the tests: one TCP port on 127.0.0.1 that answers the
// negotiation (POST ".../negotiate") over HTTP and takes the WebSocket of the JSON hub protocol on the
// same port, checks the handshake, answers pings, records what the client sends, and lets a test call
// hub methods, close with an error, drop the connection or refuse the next negotiations.
//
// It can also misbehave for a number of connections and then behave again: a huge or silent
// negotiation reply, a silent handshake or one answered in a binary frame or with bytes that are no
// UTF-8, a flood of WebSocket pings, a huge frame or a huge message of many frames. Huge answers are
// written piece by piece as the client takes them, so the peer itself holds little of them.
//
// The peer lives on the thread that made it, which must turn its event loop while a client talks to it
// (the tests' waits do). Calls go to the newest connection.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

class HubPeer : public QObject {
public:
    enum class Misbehaviour {
        HugeNegotiation, // a negotiation reply of `size` bytes
        SilentNegotiation, // takes the negotiation and never answers
        SilentHandshake, // opens the WebSocket and never answers the handshake
        BinaryHandshake, // answers the handshake in a binary frame
        BrokenUtf8Handshake, // answers the handshake with bytes that are no UTF-8
        PingFlood, // answers the handshake, then sends WebSocket pings and reads nothing
        HugeFrame, // answers the handshake, then one text frame of `size` bytes holding one record
        HugeMessage, // the same record in a message of 64 KiB frames
    };

    HubPeer();
    ~HubPeer() override;

    // "http://127.0.0.1:<port>": the origin the service URL of the tests names.
    QUrl origin() const;
    static QString connectionIdOf(int n) { return QStringLiteral("hub-connection-%1").arg(n); }

    // Scripting. The next `count` negotiations answer with this HTTP status (0 drops the connection).
    void refuseNegotiations(int count, int status);
    // The handshake answer's error; empty accepts.
    void setHandshakeError(const QString& error) { m_handshakeError = error; }

    // Calls a hub method on the newest connection.
    void invoke(const QString& target, const QJsonArray& arguments = {});
    // Sends a close message to the newest connection.
    void sendClose(const QString& error, bool allowReconnect);
    // Ends the newest connection's socket without a close frame.
    void dropConnection();
    // A text frame as given, to the newest connection.
    void sendRaw(const QByteArray& frame);
    // The next `count` negotiations (and the WebSockets they lead to) misbehave so.
    void misbehave(Misbehaviour misbehaviour, int count, qint64 size = 0);
    // Bytes written by misbehaving connections so far.
    qint64 hostileBytesSent() const { return m_hostileBytes; }

    // Observations.
    int negotiationCount() const { return m_negotiations; }
    // The query of each negotiation, still percent-encoded.
    QList<QByteArray> negotiationQueries() const { return m_negotiationQueries; }
    int handshakeCount() const { return m_handshakes; }
    int openConnectionCount() const;
    int pingsReceived() const { return m_pings; }
    int closesReceived() const { return m_closes; }

private:
    void accept();
    void readRequest(QTcpSocket* socket);
    void answerNegotiation(QTcpSocket* socket, const QByteArray& target);
    void webSocketArrived();
    void received(QWebSocket* socket, const QString& text);
    void misbehaveOn(QWebSocket* webSocket, QTcpSocket* socket, Misbehaviour misbehaviour);
    // Writes the pieces one after the other while the client takes them; an empty piece ends.
    void stream(QTcpSocket* socket, std::function<QByteArray()> next);

    QTcpServer* m_tcp;
    QWebSocketServer* m_webSockets;
    QList<QWebSocket*> m_sockets; // open, oldest first
    QStringList m_tokens; // connection tokens handed out, by connection number - 1
    QString m_handshakeError;
    int m_refusals = 0;
    int m_refusalStatus = 0;
    int m_negotiations = 0;
    QList<QByteArray> m_negotiationQueries;
    int m_handshakes = 0;
    int m_pings = 0;
    int m_closes = 0;
    std::optional<Misbehaviour> m_misbehaviour;
    int m_misbehaviours = 0;
    qint64 m_hostileSize = 0;
    qint64 m_hostileBytes = 0;
    // The misbehaviour each token's WebSocket is to show.
    QHash<QString, Misbehaviour> m_misbehavingTokens;
    QHash<QString, QTcpSocket*> m_hostileSockets; // their connections, between request and upgrade
};
