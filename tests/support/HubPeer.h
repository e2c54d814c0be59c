#pragma once

// Plays the AI service's real-time hub for the tests: one TCP port on 127.0.0.1 that answers the
// negotiation (POST ".../negotiate") over HTTP and takes the WebSocket of the JSON hub protocol on the
// same port, checks the handshake, answers pings, records what the client sends, and lets a test call
// hub methods, close with an error, drop the connection or refuse the next negotiations.
//
// The peer lives on the thread that made it, which must turn its event loop while a client talks to it
// (the tests' waits do). Calls go to the newest connection.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

class HubPeer : public QObject {
public:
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
};
