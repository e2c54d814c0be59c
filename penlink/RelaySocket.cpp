/*
 * Runs one WebSocket at a time on a private thread and reports what happens to it through the
 * caller's functions. The public methods queue a call to the worker, which lives on that thread,
 * so the worker's state needs no lock. Numbers are given out on the caller's side and checked on
 * the worker's side before text is sent or a close is begun. Whatever ends a socket first passes
 * through forget(), which cuts its handlers off, so one socket's end is reported at most once.
 */
#include "penlink/RelaySocket.h"

#include <QAbstractSocket>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWebSocket>

namespace {

// What a socket reads ahead of the frames being handled.
constexpr qint64 kReadBuffer = 256 * 1024;

} // namespace

// Owns the sockets on the socket thread; every member runs there.
class RelaySocketWorker : public QObject {
public:
    explicit RelaySocketWorker(RelaySocket::Events events)
        : m_events(std::move(events))
    {
    }

    // The socket is made here rather than by the caller so that it belongs to the socket thread,
    // and as a child of the worker so that it is deleted with it. The handlers are connected
    // before open(), so an early signal is not missed.
    void open(const QUrl& url, quint64 number)
    {
        dropCurrent(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("manual-disconnect"));
        auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        socket->setReadBufferSize(kReadBuffer);
        m_current = socket;
        m_currentNumber = number;
        connect(socket, &QWebSocket::connected, this, [this, socket, number] {
            if (socket != m_current)
                return;
            m_currentOpened = true;
            if (m_events.opened)
                m_events.opened(number);
        });
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
            if (socket == m_current && m_events.textReceived)
                m_events.textReceived(text);
        });
        // Qt 6.4 names the signal error(); later versions call it errorOccurred().
        connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket, number](QAbstractSocket::SocketError error) {
                if (socket != m_current)
                    return;
                const QString reason = socket->errorString();
                // Forgotten before the report, so that a disconnect or state change following the
                // error finds no handler and the same end is not reported twice.
                forget(socket);
                if (m_events.failed)
                    m_events.failed(number, static_cast<qint64>(error), reason);
            });
        connect(socket, &QWebSocket::disconnected, this, [this, socket, number] {
            if (socket != m_current)
                return;
            // Read before forget(), which clears both fields. A close we asked for is reported as
            // it was requested: closing with 1002 and a reason comes back as 1002 and that reason,
            // whatever the socket itself holds.
            const bool ownClose = m_ownCloseCode != 0;
            const int code = ownClose ? m_ownCloseCode : static_cast<int>(socket->closeCode());
            const QString reason = ownClose ? m_ownCloseReason : socket->closeReason();
            forget(socket);
            if (m_events.closed)
                m_events.closed(number, code, reason);
        });
        // A connection that ends before it opened may do so without an error signal (a refused
        // connection in Qt 6.4), and without a disconnect: it failed.
        connect(socket, &QWebSocket::stateChanged, this, [this, socket, number](QAbstractSocket::SocketState state) {
            if (state != QAbstractSocket::UnconnectedState || socket != m_current || m_currentOpened)
                return;
            const QAbstractSocket::SocketError error = socket->error();
            const QString reason = socket->errorString();
            forget(socket);
            if (m_events.failed)
                m_events.failed(number, static_cast<qint64>(error), reason);
        });
        socket->open(url);
    }

    void sendText(quint64 number, const QString& text)
    {
        if (m_current && number == m_currentNumber && m_current->state() == QAbstractSocket::ConnectedState)
            m_current->sendTextMessage(text);
    }

    void close(quint64 number, int code, const QString& reason)
    {
        // A second close while the first is under way is ignored, so the first code and reason are
        // the ones reported.
        if (!m_current || number != m_currentNumber || m_ownCloseCode != 0)
            return;
        if (m_current->state() != QAbstractSocket::ConnectedState) {
            dropCurrent(code, reason);
            return;
        }
        m_ownCloseCode = code;
        m_ownCloseReason = reason;
        m_current->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    }

    // The handlers are tested before they are called, so once they are empty later signals report
    // nothing.
    void stopEvents() { m_events = {}; }

    void dropCurrent(int code, const QString& reason)
    {
        if (QWebSocket* socket = m_current) {
            // Forgotten first, so that the signals close() causes no longer reach the worker. The
            // pointer is still good on the next line because deleteLater() waits for the event
            // loop.
            forget(socket);
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
        }
    }

private:
    // The socket reports nothing more and goes once its own signal handling is over.
    void forget(QWebSocket* socket)
    {
        if (socket == m_current) {
            m_current = nullptr;
            m_currentOpened = false;
            m_ownCloseCode = 0;
            m_ownCloseReason.clear();
        }
        socket->disconnect(this);
        socket->deleteLater();
    }

    RelaySocket::Events m_events;
    QPointer<QWebSocket> m_current;
    // Keeps its value after the socket is forgotten; a null m_current is what tells that none is
    // left.
    quint64 m_currentNumber = 0;
    bool m_currentOpened = false;
    int m_ownCloseCode = 0; // set while the current socket closes at our request
    QString m_ownCloseReason;
};

RelaySocket::RelaySocket(Events events)
    : m_thread(std::make_unique<QThread>())
    , m_worker(new RelaySocketWorker(std::move(events)))
{
    m_thread->setObjectName(QStringLiteral("relay-socket"));
    // Qt moves only objects without a parent, which is why the worker is made without one. From
    // here on its queued calls run on the new thread.
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
}

// Blocks until the thread has ended, so it must not run inside an event handler, which is on that
// very thread. Calls queued earlier take effect first.
RelaySocket::~RelaySocket()
{
    // The worker and its sockets are deleted on their thread, which then ends.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker] {
            worker->dropCurrent(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("manual-disconnect"));
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
}

quint64 RelaySocket::open(const QUrl& url)
{
    // Given out before the worker has opened anything, so an event with this number can arrive
    // before the caller has stored it; a caller that compares numbers has to allow for that.
    const quint64 number = ++m_opened;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, url, number] { worker->open(url, number); }, Qt::QueuedConnection);
    return number;
}

void RelaySocket::sendText(quint64 socket, const QString& text)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, socket, text] { worker->sendText(socket, text); }, Qt::QueuedConnection);
}

void RelaySocket::close(quint64 socket, int code, const QString& reason)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, socket, code, reason] { worker->close(socket, code, reason); },
        Qt::QueuedConnection);
}

void RelaySocket::stopEvents()
{
    // The call waits behind those queued before it and returns once it has run. Made from the
    // socket's own thread it would deadlock.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->stopEvents(); }, Qt::BlockingQueuedConnection);
}
