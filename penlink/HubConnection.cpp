/*
 * Drives a hub connection through its states on one thread. An attempt negotiates, follows
 * redirects, opens the socket, sends the handshake and becomes connected once the answer accepts
 * it; after that, records are dispatched to the registered handlers. Errors from any stage meet in
 * fail(), which either arms the reconnect timer or ends the connection and tells the delegate.
 * Every attempt begins by closing the transport, which also resets the socket and handshake flags.
 * State is updated before delegate calls, because a delegate may call back into the connection.
 */
#include "penlink/HubConnection.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/UrlError.h"
#include "penlink/HubProtocol.h"

#include <QDebug>

namespace {

// Redirects of the negotiation followed before the connection fails.
constexpr int kMaximumRedirects = 5;

ErrorPtr urlError(qint64 code, const QString& reason)
{
    return ErrorCustom::errorWithDomain(NSURLErrorDomain, code, __LINE__, reason);
}

ErrorPtr hubError(qint64 code, const QString& reason)
{
    return ErrorCustom::errorWithDomain(HubConnection::kErrorDomain, code, __LINE__, reason);
}

} // namespace

HubConnection::HubConnection(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_transport(m_options.limits, this,
          HubTransport::Events {
              [this](const auto& answer, const ErrorPtr& error) { negotiated(answer, error); },
              [this] { opened(); },
              [this](const QList<HubProtocol::Record>& records) { received(records); },
              [this](const ErrorPtr& error) { fail(error); },
          })
{
    // The timers are single-shot: the ping timer is armed again by each record sent, and the
    // reconnect timer by each further failure.
    m_pingTimer.setSingleShot(true);
    m_handshakeTimer.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_pingTimer, &QTimer::timeout, this, [this] { sendRecord(HubProtocol::pingMessage()); });
    connect(&m_handshakeTimer, &QTimer::timeout, this,
        [this] { fail(urlError(UrlError::kTimedOut, QStringLiteral("The hub did not answer the handshake."))); });
    // A retry starts over from the configured address with a fresh redirect count, not from the
    // hub an earlier redirect led to.
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { openTransport(m_options.url, QString(), 0); });
}

HubConnection::~HubConnection()
{
    // Clearing the delegate first ensures that nothing is reported to it during destruction.
    m_delegate = nullptr;
    closeTransport();
}

void HubConnection::on(const QString& method, MethodHandler handler)
{
    m_handlers.insert(method, std::move(handler));
}

void HubConnection::start()
{
    if (m_state != State::Stopped)
        return;
    m_state = State::Connecting;
    m_reconnectAttempt = 0;
    log(LogLevel::Info,
        QStringLiteral("Starting the hub connection to %1").arg(HubProtocol::loggableUrl(m_options.url)));
    openTransport(m_options.url, QString(), 0);
}

void HubConnection::stop()
{
    if (m_state == State::Stopped)
        return;
    const bool wasConnected = m_state == State::Connected;
    // The close message must go out before closeTransport() clears the socket flag, since
    // sendRecord() drops records after that.
    if (wasConnected)
        sendRecord(HubProtocol::closeMessage());
    // Setting Stopped before the delegate is called makes a nested stop() do nothing and lets the
    // delegate call start() again at once.
    m_state = State::Stopped;
    m_reconnectTimer.stop();
    closeTransport();
    m_connectionId.clear();
    if (m_delegate)
        m_delegate->connectionDidClose(nullptr);
}

void HubConnection::openTransport(const QUrl& hubUrl, const QString& accessToken, int redirects)
{
    closeTransport();
    m_negotiatedUrl = hubUrl;
    m_redirects = redirects;
    m_transport.negotiate(HubProtocol::negotiateUrl(hubUrl), accessToken, m_options.handshakeTimeout);
}

// Checks the outcomes in order: error, refusal, redirect, missing transport, success. The answer
// is dereferenced without a test, so it must hold a value whenever error is null. Failures here
// leave mayReconnect at true, so even a refused negotiation is tried again while delays remain.
void HubConnection::negotiated(const std::optional<HubProtocol::NegotiateReply>& answer, const ErrorPtr& error)
{
    if (error) {
        fail(error);
        return;
    }
    if (!answer->error.isEmpty()) {
        fail(hubError(kErrorRefused, answer->error));
        return;
    }
    if (!answer->redirectUrl.isEmpty()) {
        // The first negotiation counts as 0, so five redirects are followed and a sixth fails the
        // attempt.
        if (m_redirects >= kMaximumRedirects) {
            fail(hubError(kErrorProtocol, QStringLiteral("The hub redirected the negotiation too often.")));
            return;
        }
        openTransport(answer->redirectUrl, answer->redirectAccessToken, m_redirects + 1);
        return;
    }
    if (!answer->offersWebSockets) {
        fail(hubError(kErrorProtocol, QStringLiteral("The hub offers no WebSocket transport.")));
        return;
    }
    m_connectionId = answer->connectionId;
    // From version 1 on, the socket is opened with a separate connection token; in version 0 the
    // identifier itself serves.
    const QString token = answer->negotiateVersion >= 1 ? answer->connectionToken : answer->connectionId;
    m_transport.open(HubProtocol::webSocketUrl(m_negotiatedUrl, token), m_options.serverTimeout);
}

void HubConnection::opened()
{
    // The flag must be set before sendRecord(), which otherwise drops the handshake. With
    // m_handshaken still false, sending does not start the pings.
    m_socketOpen = true;
    m_handshaken = false;
    sendRecord(HubProtocol::handshakeRequest());
    m_handshakeTimer.start(m_options.handshakeTimeout);
}

void HubConnection::received(const QList<HubProtocol::Record>& records)
{
    // A record may end the attempt (a close, a refused handshake) or the connection (a handler's stop):
    // the records after it belong to no one.
    for (const HubProtocol::Record& record : records) {
        // The socket flag is needed besides the state: after a failure that will be retried, the
        // state is still Connecting or Reconnecting but the socket is closed.
        if (m_state == State::Stopped || !m_socketOpen)
            return;
        handleRecord(record);
    }
}

void HubConnection::handleRecord(const HubProtocol::Record& record)
{
    // A record carries both readings, as a hub message and as a handshake answer, and this flag
    // decides which one counts. An unreadable message is merely dropped, while an unreadable
    // handshake answer fails the attempt.
    if (m_handshaken) {
        if (record.message)
            handleMessage(*record.message);
        else
            log(LogLevel::Warning, QStringLiteral("Dropped a hub message that cannot be read"));
        return;
    }
    if (!record.handshakeRefusal) {
        fail(hubError(kErrorProtocol, QStringLiteral("The hub's handshake answer cannot be read.")));
        return;
    }
    // An empty text means the handshake was accepted. An explicit refusal passes false, so it ends
    // the connection without a retry.
    if (!record.handshakeRefusal->isEmpty()) {
        fail(hubError(kErrorRefused, *record.handshakeRefusal), false);
        return;
    }
    handshakeDone();
}

void HubConnection::handshakeDone()
{
    m_handshakeTimer.stop();
    m_handshaken = true;
    m_pingTimer.start(m_options.keepAliveInterval);
    // Must be read before the state is overwritten, as it decides which delegate call follows.
    const bool reconnected = m_state == State::Reconnecting;
    m_state = State::Connected;
    m_reconnectAttempt = 0;
    log(LogLevel::Info, QStringLiteral("Hub connection %1 open").arg(m_connectionId));
    if (!m_delegate)
        return;
    if (reconnected)
        m_delegate->connectionDidReconnect(*this);
    else
        m_delegate->connectionDidOpen(*this);
}

void HubConnection::handleMessage(const HubProtocol::HubMessage& message)
{
    switch (HubProtocol::MessageType(message.type)) {
    case HubProtocol::MessageType::Invocation: {
        const auto handler = m_handlers.constFind(message.target);
        if (handler == m_handlers.constEnd()) {
            log(LogLevel::Warning, QStringLiteral("No handler for the hub method %1").arg(message.target));
            return;
        }
        // A copy: the handler may replace itself or stop the connection.
        const MethodHandler call = handler.value();
        call(message.arguments);
        return;
    }
    case HubProtocol::MessageType::Close: {
        const ErrorPtr error = message.error.isEmpty()
            ? urlError(UrlError::kNetworkConnectionLost, QStringLiteral("The hub closed the connection."))
            : hubError(kErrorRefused, message.error);
        // The hub's close message decides about reconnecting; without its permission the
        // connection ends even if delays remain.
        fail(error, message.allowReconnect);
        return;
    }
    default:
        return; // the transport hands on nothing else
    }
}

void HubConnection::sendRecord(const QByteArray& record)
{
    if (!m_socketOpen)
        return;
    m_transport.send(record);
    // Each record sent postpones the next ping, and the ping itself comes through here, which
    // keeps the cycle going.
    if (m_handshaken)
        m_pingTimer.start(m_options.keepAliveInterval);
}

// With delays of 0 s, 2 s and 10 s, a lost connection moves to Reconnecting, tells the delegate
// once and waits 0 s; the next failures wait 2 s and 10 s, and a fourth ends it. A successful
// handshake resets the count. The state on entry is kept in a local because it selects the final
// delegate call: a failed open, or a close.
void HubConnection::fail(const ErrorPtr& error, bool mayReconnect)
{
    const State state = m_state;
    if (state == State::Stopped)
        return;
    log(LogLevel::Warning, QStringLiteral("Hub connection failed: %1").arg(ErrorCustom::failureText(error)));
    closeTransport();
    const QList<std::chrono::milliseconds>& delays = m_options.reconnectDelays;
    if (state == State::Connected && mayReconnect && !delays.isEmpty()) {
        m_state = State::Reconnecting;
        m_reconnectAttempt = 0;
        if (m_delegate)
            m_delegate->connectionWillReconnect(error);
        if (m_state != State::Reconnecting)
            return; // the delegate stopped the connection
    }
    // A first open is tried again as quietly as a lost connection: its delegate hears only how it ended.
    if (m_state != State::Connected && mayReconnect && m_reconnectAttempt < delays.size()) {
        m_reconnectTimer.start(delays.at(m_reconnectAttempt++));
        return;
    }
    m_state = State::Stopped;
    m_connectionId.clear();
    if (!m_delegate)
        return;
    if (state == State::Connecting)
        m_delegate->connectionDidFailToOpen(error);
    else
        m_delegate->connectionDidClose(error);
}

void HubConnection::closeTransport()
{
    // Leaves m_state and the reconnect timer alone; callers decide those.
    m_pingTimer.stop();
    m_handshakeTimer.stop();
    m_handshaken = false;
    m_socketOpen = false;
    m_transport.close();
}

void HubConnection::log(LogLevel level, const QString& line) const
{
    // None ranks above every other level, so choosing it silences all lines logged here.
    if (level < m_options.logLevel)
        return;
    if (level >= LogLevel::Warning)
        qWarning().noquote() << line;
    else
        qInfo().noquote() << line;
}
