#include "penlink/HubTransport.h"

#include "foundation/errors/ErrorCustom.h"
#include "foundation/rest/UrlError.h"
#include "penlink/HubConnection.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <atomic>

namespace {

// How much of the stream the socket takes from the system at a time: the rest waits in the system's
// buffers, so a flood is slowed down at its source rather than held here.
constexpr qint64 kSocketReadBuffer = 256 * 1024;
// How often an open WebSocket looks whether the service still takes what is sent to it (the answers
// to its pings, which the socket sends by itself).
constexpr std::chrono::milliseconds kUnsentCheck {100};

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

ErrorPtr tooLarge(const QString& what)
{
    return hubError(HubConnection::kErrorProtocol, QStringLiteral("The hub sent %1 larger than allowed.").arg(what));
}

} // namespace

struct HubTransport::Shared {
    // Bytes of records posted to the owner and not yet taken; the worker adds, the owner subtracts.
    std::atomic<qint64> backlog {0};
};

// Owns the network objects on the transport's thread; every member runs there. An attempt's number
// goes with each of its events, so the owner can drop those of an attempt it has ended.
class HubTransportWorker : public QObject {
public:
    using Post = std::function<void(quint64 attempt, std::function<void(const HubTransport::Events&)> event)>;

    HubTransportWorker(HubTransport::Limits limits, std::shared_ptr<HubTransport::Shared> shared, Post post)
        : m_limits(limits)
        , m_shared(std::move(shared))
        , m_post(std::move(post))
        , m_network(new QNetworkAccessManager(this))
        , m_serverTimer(new QTimer(this))
        , m_unsentTimer(new QTimer(this))
    {
        m_serverTimer->setSingleShot(true);
        connect(m_serverTimer, &QTimer::timeout, this, [this] {
            fail(urlError(UrlError::kTimedOut, QStringLiteral("The hub sent nothing within the server time-out.")));
        });
        m_unsentTimer->setInterval(kUnsentCheck);
        connect(m_unsentTimer, &QTimer::timeout, this, [this] { checkUnsent(); });
    }

    void negotiate(quint64 attempt, const QUrl& url, const QString& accessToken, std::chrono::milliseconds timeout)
    {
        end(attempt);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain;charset=UTF-8"));
        if (!accessToken.isEmpty())
            request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + accessToken.toUtf8());
        request.setTransferTimeout(int(timeout.count()));
        QNetworkReply* reply = m_network->post(request, QByteArray());
        // The reply never holds much more than the limit: past it the attempt ends.
        reply->setReadBufferSize(m_limits.negotiationReply + 1);
        m_reply = reply;
        const auto tooLong = [this, reply] {
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            return announced > m_limits.negotiationReply || reply->bytesAvailable() > m_limits.negotiationReply;
        };
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, tooLong] {
            if (reply == m_reply && tooLong())
                fail(tooLarge(QStringLiteral("a negotiation reply")));
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, reply, tooLong] {
            if (reply == m_reply && tooLong())
                fail(tooLarge(QStringLiteral("a negotiation reply")));
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            if (reply == m_reply)
                negotiated(reply);
        });
    }

    void open(quint64 attempt, const QUrl& url, std::chrono::milliseconds serverTimeout)
    {
        end(attempt);
        m_serverTimeout = serverTimeout;
        auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_socket = socket;
        socket->setMaxAllowedIncomingFrameSize(quint64(m_limits.frame));
        socket->setMaxAllowedIncomingMessageSize(quint64(m_limits.message));
        socket->setReadBufferSize(kSocketReadBuffer);
        connect(socket, &QWebSocket::connected, this, [this, socket] {
            if (socket != m_socket)
                return;
            m_serverTimer->start(m_serverTimeout);
            m_unsentTimer->start();
            report([](const HubTransport::Events& events) { events.opened(); });
        });
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
            if (socket == m_socket)
                received(text);
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket] {
            if (socket == m_socket)
                fail(hubError(HubConnection::kErrorProtocol, QStringLiteral("The hub sent a binary frame.")));
        });
        connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError error) {
                if (socket == m_socket)
                    fail(urlError(urlCodeOfSocketError(error), socket->errorString()));
            });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (socket != m_socket)
                return;
            // The socket closes by itself, with these codes, on a frame or message past its limits and
            // on text that is no UTF-8.
            switch (socket->closeCode()) {
            case QWebSocketProtocol::CloseCodeTooMuchData:
                fail(tooLarge(QStringLiteral("a frame or message")));
                return;
            case QWebSocketProtocol::CloseCodeWrongDatatype:
            case QWebSocketProtocol::CloseCodeProtocolError:
                fail(hubError(HubConnection::kErrorProtocol, socket->closeReason()));
                return;
            default:
                fail(urlError(UrlError::kNetworkConnectionLost, QStringLiteral("The hub connection was lost.")));
            }
        });
        socket->open(url);
    }

    void send(quint64 attempt, const QByteArray& record)
    {
        if (attempt == m_attempt && m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->sendTextMessage(QString::fromUtf8(record));
    }

    // Ends the current attempt and makes this one current.
    void end(quint64 attempt)
    {
        m_attempt = attempt;
        m_serverTimer->stop();
        m_unsentTimer->stop();
        m_buffer.clear();
        if (QNetworkReply* reply = m_reply.data()) {
            m_reply.clear();
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            // A reply given up in the middle (a hostile one may never end) keeps its connection open
            // and paused, and the next request would wait behind it: the connection goes with its
            // manager, and the next request gets a manager of its own.
            m_network->deleteLater();
            m_network = new QNetworkAccessManager(this);
        }
        if (QWebSocket* socket = m_socket.data()) {
            m_socket.clear();
            socket->disconnect(this);
            socket->close(); // sends what was queued before, a close message among it
            socket->deleteLater();
        }
    }

private:
    void report(std::function<void(const HubTransport::Events&)> event) { m_post(m_attempt, std::move(event)); }

    void fail(const ErrorPtr& error)
    {
        end(m_attempt);
        report([error](const HubTransport::Events& events) { events.failed(error); });
    }

    void negotiated(QNetworkReply* reply)
    {
        const QNetworkReply::NetworkError networkError = reply->error();
        const QString errorText = reply->errorString();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
        m_reply.clear();
        reply->deleteLater();
        ErrorPtr error;
        std::optional<HubProtocol::NegotiateReply> answer;
        if (networkError != QNetworkReply::NoError && status == 0) {
            error = urlError(urlCodeOfReplyError(networkError), errorText);
        } else if (status < 200 || status > 299) {
            error = hubError(
                HubConnection::kErrorRefused, QStringLiteral("The hub refused the negotiation (HTTP %1).").arg(status));
        } else if (body.size() > m_limits.negotiationReply) {
            error = tooLarge(QStringLiteral("a negotiation reply"));
        } else {
            answer = HubProtocol::parseNegotiateReply(body);
            if (!answer)
                error = hubError(
                    HubConnection::kErrorProtocol, QStringLiteral("The hub's negotiation reply cannot be read."));
        }
        report([answer, error](const HubTransport::Events& events) { events.negotiated(answer, error); });
    }

    void received(const QString& text)
    {
        m_serverTimer->start(m_serverTimeout);
        m_buffer += text.toUtf8();
        bool overflow = false;
        const QList<QByteArray> records = HubProtocol::takeRecords(m_buffer, &overflow, m_limits.message);
        if (overflow) {
            fail(tooLarge(QStringLiteral("a record")));
            return;
        }
        QList<HubProtocol::Record> batch;
        qint64 batchBytes = 0;
        for (const QByteArray& bytes : records) {
            HubProtocol::Record record = HubProtocol::readRecord(bytes);
            if (record.message && !forOwner(*record.message))
                continue;
            batch.append(std::move(record));
            batchBytes += bytes.size() + 1;
            if (batch.size() == HubTransport::kBatchSize) {
                if (!hand(std::exchange(batch, {}), std::exchange(batchBytes, 0)))
                    return;
            }
        }
        if (!batch.isEmpty())
            hand(batch, batchBytes);
    }

    // Pings only keep the server time-out fresh, which hearing anything does; the client starts no
    // streams, so their items and completions have no reader.
    static bool forOwner(const HubProtocol::HubMessage& message)
    {
        const auto type = HubProtocol::MessageType(message.type);
        return type == HubProtocol::MessageType::Invocation || type == HubProtocol::MessageType::Close;
    }

    // Posts a batch unless the owner lags too far behind; false when the attempt ended for it.
    bool hand(QList<HubProtocol::Record> batch, qint64 bytes)
    {
        if (m_shared->backlog.fetch_add(bytes) + bytes > m_limits.backlog) {
            m_shared->backlog.fetch_sub(bytes);
            fail(hubError(HubConnection::kErrorProtocol, QStringLiteral("The hub sends faster than it is read.")));
            return false;
        }
        report([batch = std::move(batch), bytes, shared = m_shared](const HubTransport::Events& events) {
            shared->backlog.fetch_sub(bytes);
            events.received(batch);
        });
        return true;
    }

    void checkUnsent()
    {
        if (m_socket && m_socket->bytesToWrite() > m_limits.unsent)
            fail(hubError(HubConnection::kErrorProtocol, QStringLiteral("The hub does not take what is sent to it.")));
    }

    const HubTransport::Limits m_limits;
    const std::shared_ptr<HubTransport::Shared> m_shared;
    const Post m_post;
    QNetworkAccessManager* m_network; // child
    QTimer* m_serverTimer; // child
    QTimer* m_unsentTimer; // child
    quint64 m_attempt = 0;
    QPointer<QNetworkReply> m_reply;
    QPointer<QWebSocket> m_socket;
    QByteArray m_buffer; // an unfinished record
    std::chrono::milliseconds m_serverTimeout {0};
};

HubTransport::HubTransport(Limits limits, QObject* context, Events events)
    : m_shared(std::make_shared<Shared>())
    , m_context(context)
    , m_events(std::move(events))
    , m_thread(std::make_unique<QThread>())
{
    m_worker = new HubTransportWorker(limits, m_shared,
        [this](quint64 attempt, std::function<void(const Events&)> event) { post(attempt, std::move(event)); });
    m_thread->setObjectName(QStringLiteral("hub-transport"));
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

HubTransport::~HubTransport()
{
    // The worker and its network objects are deleted on their thread, which then ends.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker] {
            worker->end(0);
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
}

void HubTransport::negotiate(const QUrl& url, const QString& accessToken, std::chrono::milliseconds timeout)
{
    const quint64 attempt = ++m_attempt;
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, attempt, url, accessToken, timeout] {
            worker->negotiate(attempt, url, accessToken, timeout);
        },
        Qt::QueuedConnection);
}

void HubTransport::open(const QUrl& url, std::chrono::milliseconds serverTimeout)
{
    const quint64 attempt = ++m_attempt;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, attempt, url, serverTimeout] { worker->open(attempt, url, serverTimeout); },
        Qt::QueuedConnection);
}

void HubTransport::send(const QByteArray& record)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, attempt = m_attempt, record] { worker->send(attempt, record); },
        Qt::QueuedConnection);
}

void HubTransport::close()
{
    const quint64 attempt = ++m_attempt;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, attempt] { worker->end(attempt); }, Qt::QueuedConnection);
}

void HubTransport::post(quint64 attempt, std::function<void(const Events&)> event)
{
    // Called on the worker's thread; the block runs on the context's, where m_attempt lives. An ended
    // attempt's event still runs, so that it gives back what it holds of the backlog, but reaches no one.
    QMetaObject::invokeMethod(
        m_context,
        [this, attempt, event = std::move(event)] {
            static const Events none {[](const auto&, const auto&) {}, [] {}, [](const auto&) {}, [](const auto&) {}};
            event(attempt == m_attempt ? m_events : none);
        },
        Qt::QueuedConnection);
}
