#pragma once

// Our client of the JSON hub protocol over a WebSocket: negotiation over HTTP, the WebSocket, the
// handshake, invocations of registered hub methods, pings both ways and the close message. A first open
// that fails, and a lost connection, are tried again after each delay of the reconnect policy in turn;
// when they are used up, or the service refuses the handshake or closes without allowing a reconnect,
// the connection ends with its error. A first open tells its delegate only how it ended.
//
// The bytes are moved and read on a thread of the transport's own (penlink/HubTransport.h), within
// limits the options set: a service that floods or sends too much is dropped and tried again, and the
// connection's thread only ever handles small batches of records.
//
// Threads: a connection lives on the thread that made it, which must run a Qt event loop; every member
// is called there, and the delegate and the method handlers are called there too.

#include "penlink/HubTransport.h"
#include "platform/core/Error.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class HubConnection;

// What a hub connection tells its owner. A close without an error (stop()) is reported with nullptr.
class HubConnectionDelegate {
public:
    virtual ~HubConnectionDelegate() = default;
    virtual void connectionDidOpen(HubConnection& connection) = 0;
    virtual void connectionDidFailToOpen(const ErrorPtr& error) = 0;
    virtual void connectionDidClose(const ErrorPtr& error) = 0;
    virtual void connectionWillReconnect(const ErrorPtr& error) = 0;
    virtual void connectionDidReconnect(HubConnection& connection) = 0;
};

class HubConnection : public QObject {
    Q_OBJECT

public:
    static inline const QString kErrorDomain = QStringLiteral("HubConnection");
    // The service spoke something else than the hub protocol, or sent or left more than a limit allows.
    static constexpr qint64 kErrorProtocol = 1;
    static constexpr qint64 kErrorRefused = 2; // negotiation or handshake refused, or a close with an error

    // Levels of the console log; a connection writes the lines at or above its level.
    enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

    struct Options {
        QUrl url;
        LogLevel logLevel = LogLevel::Warning;
        QList<std::chrono::milliseconds> reconnectDelays; // empty: no reconnection
        std::chrono::milliseconds keepAliveInterval {15000}; // a ping after this long without sending
        std::chrono::milliseconds serverTimeout {30000}; // lost after this long without hearing the service
        std::chrono::milliseconds handshakeTimeout {15000}; // also bounds a negotiation that stalls
        HubTransport::Limits limits;
    };

    using MethodHandler = std::function<void(const QJsonArray& arguments)>;

    explicit HubConnection(Options options, QObject* parent = nullptr);
    ~HubConnection() override;

    void setDelegate(HubConnectionDelegate* delegate) { m_delegate = delegate; }
    // Registers the handler of a hub method; a later one for the same name replaces it.
    void on(const QString& method, MethodHandler handler);

    // Opens the connection; nothing unless stopped.
    void start();
    // Closes the connection and ends a reconnection; the delegate hears a close without an error.
    void stop();

    // The identifier of the open connection; empty before it opened.
    QString connectionId() const { return m_connectionId; }
    bool isConnected() const { return m_state == State::Connected; }

private:
    enum class State { Stopped, Connecting, Connected, Reconnecting };

    void openTransport(const QUrl& hubUrl, const QString& accessToken, int redirects);
    void negotiated(const std::optional<HubProtocol::NegotiateReply>& answer, const ErrorPtr& error);
    void opened();
    void received(const QList<HubProtocol::Record>& records);
    void handleRecord(const HubProtocol::Record& record);
    void handleMessage(const HubProtocol::HubMessage& message);
    void handshakeDone();
    void sendRecord(const QByteArray& record);
    // A failure while opening or a loss of the open connection.
    void fail(const ErrorPtr& error, bool mayReconnect = true);
    void closeTransport();
    void log(LogLevel level, const QString& line) const;

    const Options m_options;
    HubConnectionDelegate* m_delegate = nullptr;
    QHash<QString, MethodHandler> m_handlers;
    State m_state = State::Stopped;
    bool m_handshaken = false;
    qsizetype m_reconnectAttempt = 0;
    QString m_connectionId;
    // The hub the negotiation under way asked, and how many redirects led there.
    QUrl m_negotiatedUrl;
    int m_redirects = 0;
    bool m_socketOpen = false;
    QTimer m_pingTimer;
    QTimer m_handshakeTimer;
    QTimer m_reconnectTimer;
    HubTransport m_transport; // last: it goes first, with its thread, while the rest still stands
};
