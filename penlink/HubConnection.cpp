#include "penlink/HubConnection.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/UrlError.h"
#include "penlink/HubProtocol.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>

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

// Transport failures as the platform's URL errors, so the windows recognise a network failure.
qint64 urlCodeOfSocketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
        return UrlError::kCannotConnectToHost;
    case QAbstractSocket::SocketTimeoutError:
        return UrlError::kTimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
        return UrlError::kSecureConnectionFailed;
    default:
        return UrlError::kNetworkConnectionLost;
    }
}

qint64 urlCodeOfReplyError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return UrlError::kCannotConnectToHost;
    case QNetworkReply::TimeoutError:
        return UrlError::kTimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return UrlError::kSecureConnectionFailed;
    default:
        return UrlError::kNetworkConnectionLost;
    }
}

} // namespace

HubConnection::HubConnection(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_network(new QNetworkAccessManager(this))
{
    m_pingTimer.setSingleShot(true);
    m_serverTimeoutTimer.setSingleShot(true);
    m_handshakeTimer.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_pingTimer, &QTimer::timeout, this, [this] { sendRecord(HubProtocol::pingMessage()); });
    connect(&m_serverTimeoutTimer, &QTimer::timeout, this, [this] {
        fail(urlError(UrlError::kTimedOut, QStringLiteral("The hub sent nothing within the server time-out.")));
    });
    connect(&m_handshakeTimer, &QTimer::timeout, this,
        [this] { fail(urlError(UrlError::kTimedOut, QStringLiteral("The hub did not answer the handshake."))); });
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { openTransport(m_options.url, QString(), 0); });
}

HubConnection::~HubConnection()
{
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
    if (wasConnected)
        sendRecord(HubProtocol::closeMessage());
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
    QNetworkRequest request(HubProtocol::negotiateUrl(hubUrl));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
    if (!accessToken.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + accessToken.toUtf8());
    request.setTransferTimeout(int(m_options.handshakeTimeout.count()));
    QNetworkReply* reply = m_network->post(request, QByteArray());
    m_negotiation = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, hubUrl, redirects] {
        reply->deleteLater();
        if (m_negotiation == reply)
            negotiated(reply, hubUrl, redirects);
    });
}

void HubConnection::negotiated(QNetworkReply* reply, const QUrl& hubUrl, int redirects)
{
    m_negotiation.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        fail(urlError(urlCodeOfReplyError(reply->error()), reply->errorString()));
        return;
    }
    if (status < 200 || status > 299) {
        fail(hubError(kErrorRefused, QStringLiteral("The hub refused the negotiation (HTTP %1).").arg(status)));
        return;
    }
    const std::optional<HubProtocol::NegotiateReply> answer = HubProtocol::parseNegotiateReply(reply->readAll());
    if (!answer) {
        fail(hubError(kErrorProtocol, QStringLiteral("The hub's negotiation reply cannot be read.")));
        return;
    }
    if (!answer->error.isEmpty()) {
        fail(hubError(kErrorRefused, answer->error));
        return;
    }
    if (!answer->redirectUrl.isEmpty()) {
        if (redirects >= kMaximumRedirects) {
            fail(hubError(kErrorProtocol, QStringLiteral("The hub redirected the negotiation too often.")));
            return;
        }
        openTransport(answer->redirectUrl, answer->redirectAccessToken, redirects + 1);
        return;
    }
    if (!answer->offersWebSockets) {
        fail(hubError(kErrorProtocol, QStringLiteral("The hub offers no WebSocket transport.")));
        return;
    }
    m_connectionId = answer->connectionId;
    const QString token = answer->negotiateVersion >= 1 ? answer->connectionToken : answer->connectionId;
    openWebSocket(HubProtocol::webSocketUrl(hubUrl, token), QString());
}

void HubConnection::openWebSocket(const QUrl& url, const QString& accessToken)
{
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    QWebSocket* socket = m_socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket != m_socket)
            return;
        m_handshaken = false;
        m_buffer.clear();
        sendRecord(HubProtocol::handshakeRequest());
        m_handshakeTimer.start(m_options.handshakeTimeout);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (socket == m_socket)
            received(text);
    });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
        [this, socket](QAbstractSocket::SocketError error) {
            if (socket == m_socket)
                fail(urlError(urlCodeOfSocketError(error), socket->errorString()));
        });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket)
            fail(urlError(UrlError::kNetworkConnectionLost, QStringLiteral("The hub connection was lost.")));
    });
    QNetworkRequest request(url);
    if (!accessToken.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + accessToken.toUtf8());
    socket->open(request);
}

void HubConnection::received(const QString& text)
{
    m_serverTimeoutTimer.start(m_options.serverTimeout);
    m_buffer += text.toUtf8();
    bool overflow = false;
    const QList<QByteArray> records = HubProtocol::takeRecords(m_buffer, &overflow);
    if (overflow) {
        fail(hubError(kErrorProtocol, QStringLiteral("The hub sent a record that does not end.")));
        return;
    }
    for (const QByteArray& record : records) {
        if (m_state == State::Stopped || !m_socket)
            return;
        handleRecord(record);
    }
}

void HubConnection::handleRecord(const QByteArray& record)
{
    if (m_handshaken) {
        handleMessage(record);
        return;
    }
    const std::optional<QString> refusal = HubProtocol::parseHandshakeResponse(record);
    if (!refusal) {
        fail(hubError(kErrorProtocol, QStringLiteral("The hub's handshake answer cannot be read.")), false);
        return;
    }
    if (!refusal->isEmpty()) {
        fail(hubError(kErrorRefused, *refusal), false);
        return;
    }
    handshakeDone();
}

void HubConnection::handshakeDone()
{
    m_handshakeTimer.stop();
    m_handshaken = true;
    m_pingTimer.start(m_options.keepAliveInterval);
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

void HubConnection::handleMessage(const QByteArray& record)
{
    const std::optional<HubProtocol::HubMessage> message = HubProtocol::parseMessage(record);
    if (!message) {
        log(LogLevel::Warning, QStringLiteral("Dropped a hub message that cannot be read"));
        return;
    }
    switch (HubProtocol::MessageType(message->type)) {
    case HubProtocol::MessageType::Invocation: {
        const auto handler = m_handlers.constFind(message->target);
        if (handler == m_handlers.constEnd()) {
            log(LogLevel::Warning, QStringLiteral("No handler for the hub method %1").arg(message->target));
            return;
        }
        // A copy: the handler may replace itself or stop the connection.
        const MethodHandler call = handler.value();
        call(message->arguments);
        return;
    }
    case HubProtocol::MessageType::Close: {
        const ErrorPtr error = message->error.isEmpty()
            ? urlError(UrlError::kNetworkConnectionLost, QStringLiteral("The hub closed the connection."))
            : hubError(kErrorRefused, message->error);
        fail(error, message->allowReconnect);
        return;
    }
    default:
        return; // pings keep the server time-out fresh; the client starts no streams
    }
}

void HubConnection::sendRecord(const QByteArray& record)
{
    if (!m_socket || !m_socket->isValid())
        return;
    m_socket->sendTextMessage(QString::fromUtf8(record));
    if (m_handshaken)
        m_pingTimer.start(m_options.keepAliveInterval);
}

void HubConnection::fail(const ErrorPtr& error, bool mayReconnect)
{
    const State state = m_state;
    if (state == State::Stopped)
        return;
    log(LogLevel::Warning, QStringLiteral("Hub connection failed: %1").arg(ErrorCustom::alertMessage(error)));
    closeTransport();
    if (state == State::Connected && mayReconnect && !m_options.reconnectDelays.isEmpty()) {
        m_state = State::Reconnecting;
        m_reconnectAttempt = 0;
        if (m_delegate)
            m_delegate->connectionWillReconnect(error);
        if (m_state == State::Reconnecting)
            scheduleReconnect(error);
        return;
    }
    if (state == State::Reconnecting && mayReconnect) {
        scheduleReconnect(error);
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

void HubConnection::scheduleReconnect(const ErrorPtr& error)
{
    if (m_reconnectAttempt >= m_options.reconnectDelays.size()) {
        m_state = State::Stopped;
        m_connectionId.clear();
        if (m_delegate)
            m_delegate->connectionDidClose(error);
        return;
    }
    m_reconnectTimer.start(m_options.reconnectDelays.at(m_reconnectAttempt++));
}

void HubConnection::closeTransport()
{
    m_pingTimer.stop();
    m_serverTimeoutTimer.stop();
    m_handshakeTimer.stop();
    m_handshaken = false;
    m_buffer.clear();
    if (QNetworkReply* reply = m_negotiation.data()) {
        m_negotiation.clear();
        reply->abort();
    }
    if (QWebSocket* socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
}

void HubConnection::log(LogLevel level, const QString& line) const
{
    if (level < m_options.logLevel)
        return;
    if (level >= LogLevel::Warning)
        qWarning().noquote() << line;
    else
        qInfo().noquote() << line;
}
