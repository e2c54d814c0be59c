/*
 * Runs a scripted WebSocket relay on a worker thread and lets a test steer and observe it from
 * outside. RelayPeer is the handle: scripting calls and getters go straight to the shared State
 * under its mutex, while pushes, closes and floods are queued to RelayPeerServer, whose sockets
 * belong to the worker thread. There, accept() numbers each connection and received() records each
 * text frame before it checks and answers it by the script in State. The constructor has to start
 * the thread before the first queued call, and the destructor deletes the server on that same
 * thread before waiting for it to end.
 */
#include "tests/support/RelayPeer.h"

#include "tests/support/EventLoopWait.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

// Shared by the caller's threads and the peer thread. Once the thread has started, each access
// holds the mutex; the access text is written before that. The mutex is not recursive, so a holder
// must not call back into RelayPeer's getters.
struct RelayPeer::State {
    mutable std::mutex mutex;
    QString accessText;
    bool answersConnect = true;
    // Looked up by request name: a name that is absent is answered with "SUCCESS", while a name
    // stored with an empty code gets no answer.
    QMap<QString, QString> answerCodes;
    std::optional<QJsonObject> deviceInfo = QJsonObject {
        {QStringLiteral("DeviceModel"), QStringLiteral("LM-100")},
        {QStringLiteral("FirmwareVer"), QStringLiteral("2.1.0")},
        {QStringLiteral("AppVer"), QStringLiteral("1.4.2")},
        {QStringLiteral("ProtocolVer"), 3},
        {QStringLiteral("ScanLang"), 2},
        {QStringLiteral("RightHand"), 1},
    };
    bool silent = false;
    int connections = 0;
    QList<QJsonObject> frames;
    // Keyed by connection number from 1; an entry appears when that connection reports its
    // disconnection.
    QMap<int, Close> closes;
    QStringList refusals;
    // Grows by a whole piece when the piece is handed to the socket, so it can run ahead of what
    // the client has read.
    qint64 floodedFrames = 0;
};

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A text frame from the server (never masked).
QByteArray textFrame(const QByteArray& payload)
{
    // 0x81 marks a final, unfragmented text frame. Lengths under 126 fit in the second byte;
    // longer ones put 126 there and the length in two bytes, high byte first: 300 becomes 126, 1,
    // 44, since 300 is 1 * 256 + 44. Two bytes carry at most 65535, so the payload must not be
    // longer.
    QByteArray frame(1, char(0x81));
    if (payload.size() < 126) {
        frame += char(payload.size());
    } else {
        frame += char(126);
        frame += char(payload.size() >> 8);
        frame += char(payload.size() & 0xff);
    }
    return frame + payload;
}

} // namespace

class RelayPeerServer : public QObject {
public:
    explicit RelayPeerServer(std::shared_ptr<RelayPeer::State> state)
        : m_state(std::move(state))
        , m_server(
              QStringLiteral("relay-peer"), QWebSocketServer::NonSecureMode, this) // a child, so it moves with the peer
    {
        // The connections come in through a TCP server of our own, so that a flood can be written on
        // the connection by hand, far faster than frame by frame.
        connect(&m_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
                // Queued before the handshake begins, so accept() finds the TCP socket that
                // belongs to the finished WebSocket.
                m_upgrading.append(socket);
                m_server.handleConnection(socket);
            }
        });
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] { accept(); });
    }

    // Port 0 lets the system choose a free one; a result of 0 means that listening failed.
    quint16 listen() { return m_tcp.listen(QHostAddress::LocalHost, 0) ? m_tcp.serverPort() : 0; }

    void send(const QByteArray& frame)
    {
        if (m_newest)
            m_newest->sendTextMessage(QString::fromUtf8(frame));
    }

    void close(int code, const QString& reason)
    {
        if (m_newest)
            m_newest->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    }

    void abort()
    {
        if (m_newest)
            m_newest->abort();
    }

    QString newestClientID() const { return RelayPeer::clientIDOfConnection(m_newestNumber); }

    void flood(const QByteArray& frame)
    {
        QTcpSocket* socket = m_newestConnection;
        if (!socket)
            return;
        const QByteArray one = textFrame(frame);
        // Many copies go out in one write, about 64 KiB together: a frame of 102 bytes gives 65536
        // / 102 = 642 copies. A frame larger than that still goes out once per piece, because of
        // the lower bound of 1.
        const qsizetype perPiece = qMax<qsizetype>(1, 64 * 1024 / one.size());
        const QByteArray piece = one.repeated(perPiece);
        const auto pump = [this, socket, piece, perPiece] {
            // Once 1 MiB waits in the socket's buffer nothing is added, so a slow client holds the
            // flood back instead of filling memory. The next bytesWritten tries again.
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() >= (1 << 20))
                return;
            socket->write(piece);
            std::lock_guard lock(m_state->mutex);
            m_state->floodedFrames += perPiece;
        };
        // Each report of written bytes calls pump again, which keeps the flood going without a
        // timer; the call below writes the first piece, without which no report need come. The
        // captured socket stays valid in the lambda because the connection ends with its sender.
        connect(socket, &QTcpSocket::bytesWritten, this, pump);
        pump();
    }

private:
    void accept()
    {
        while (QWebSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            int number = 0;
            {
                std::lock_guard lock(m_state->mutex);
                // The number is fixed here, under the lock, and the handlers below capture it, so
                // later frames and the close are booked to the right connection even after newer
                // ones arrive.
                number = ++m_state->connections;
            }
            m_newest = socket;
            m_newestNumber = number;
            // Connections finish their upgrade in the order they came.
            m_newestConnection = m_upgrading.isEmpty() ? nullptr : m_upgrading.takeFirst();
            connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket, number](const QString& text) { received(socket, number, text); });
            connect(socket, &QWebSocket::disconnected, this, [this, socket, number] {
                std::lock_guard lock(m_state->mutex);
                // The code and reason are copied out before the socket is scheduled for deletion,
                // as closeOfConnection may be asked long afterwards.
                m_state->closes.insert(number, RelayPeer::Close {socket->closeCode(), socket->closeReason()});
                socket->deleteLater();
            });
        }
    }

    void received(QWebSocket* socket, int number, const QString& text)
    {
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString command = frame.value(QLatin1String("Command")).toString();
        std::unique_lock lock(m_state->mutex);
        // Recorded ahead of the checks, so refused and unanswered frames show up in receivedFrames
        // too.
        m_state->frames.append(frame);
        if (frame.value(QLatin1String("ClientType")).toString() != QLatin1String("APP")) {
            m_state->refusals.append(QStringLiteral("ClientType"));
            // The disconnected handler locks the same mutex, so the lock is released before the
            // socket is used; the branches below do likewise.
            lock.unlock();
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("client type refused"));
            return;
        }
        // Silence takes effect only after the client type check, so a wrong type is refused even
        // while the peer is silent, but a wrong access text is not.
        if (m_state->silent)
            return;
        const QString clientID = RelayPeer::clientIDOfConnection(number);
        if (command == QLatin1String("CONNECT")) {
            if (frame.value(QLatin1String("Data")).toString() != m_state->accessText) {
                m_state->refusals.append(QStringLiteral("access text"));
                lock.unlock();
                socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("access refused"));
                return;
            }
            // The access text has been checked by now: withholding the answer does not let a wrong
            // text pass.
            if (!m_state->answersConnect)
                return;
            lock.unlock();
            socket->sendTextMessage(QString::fromUtf8(compact({
                {QStringLiteral("Command"), QStringLiteral("CONNECT_RETURN")},
                {QStringLiteral("ConnectionID"), clientID},
                {QStringLiteral("Version"), 2},
                {QStringLiteral("Data"), clientID},
            })));
            return;
        }
        if (command != QLatin1String("SENDDATA"))
            return;
        const QJsonObject data = frame.value(QLatin1String("Data")).toObject();
        const QString request = data.value(QLatin1String("Request")).toString();
        const QString code = m_state->answerCodes.value(request, QStringLiteral("SUCCESS"));
        // The pen's command is JSON text inside a JSON string, at Data, DeviceConnect, Data, so it
        // is parsed a second time. If a layer is missing or malformed, the result is an empty
        // object whose "Type" reads as 0, and the pen does not answer.
        const QByteArray penCommand
            = data.value(QLatin1String("DeviceConnect")).toObject().value(QLatin1String("Data")).toString().toUtf8();
        const QJsonObject asked = QJsonDocument::fromJson(penCommand).object();
        // Copied under the lock because it is used after the unlock, when a test may already be
        // replacing it.
        const std::optional<QJsonObject> deviceInfo = m_state->deviceInfo;
        lock.unlock();
        if (code.isEmpty())
            return;
        socket->sendTextMessage(QString::fromUtf8(compact({
            {QStringLiteral("Command"), QStringLiteral("SENDDATA_RETURN")},
            {QStringLiteral("ConnectionID"), clientID},
            {QStringLiteral("Request"), request},
            {QStringLiteral("Code"), code},
        })));
        // The pen's message follows the relay's own answer, and does so for every code except an
        // empty one, which has returned above.
        if (request == QLatin1String("APP_SEND_TO_DEVICE") && asked.value(QLatin1String("Type")).toInt() == 100
            && deviceInfo) {
            const QJsonObject message {{QStringLiteral("Type"), 100}, {QStringLiteral("Value"), *deviceInfo}};
            socket->sendTextMessage(QString::fromUtf8(RelayPeer::penMessageFrame(clientID, compact(message))));
        }
    }

    std::shared_ptr<RelayPeer::State> m_state;
    // A child like m_server, so moveToThread takes it along and listen() runs on the thread that
    // owns it.
    QTcpServer m_tcp {this};
    QList<QPointer<QTcpSocket>> m_upgrading;
    QPointer<QTcpSocket> m_newestConnection;
    QWebSocketServer m_server;
    QWebSocket* m_newest = nullptr;
    int m_newestNumber = 0;
};

RelayPeer::RelayPeer(const QString& accessText)
    : m_state(std::make_shared<State>())
    , m_thread(std::make_unique<QThread>())
{
    m_state->accessText = accessText;
    m_server = new RelayPeerServer(m_state);
    m_server->moveToThread(m_thread.get());
    m_thread->setObjectName(QStringLiteral("relay-peer"));
    m_thread->start();
    // Blocks until the peer listens, so url() has its port as soon as the constructor returns, and
    // m_port needs no lock. Every blocking call here would deadlock if made from the peer thread
    // itself.
    QMetaObject::invokeMethod(
        m_server, [this] { m_port = m_server->listen(); }, Qt::BlockingQueuedConnection);
}

RelayPeer::~RelayPeer()
{
    // Queued, so calls posted earlier run first. The sockets must be destroyed on their own
    // thread, and the wait below keeps the QThread from being destroyed while it still runs.
    QMetaObject::invokeMethod(
        m_server,
        [server = m_server] {
            delete server;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
}

QUrl RelayPeer::url() const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/ExchangeHub").arg(m_port));
}

QString RelayPeer::clientIDOfConnection(int n)
{
    return QStringLiteral("peer-client-%1").arg(n);
}

QByteArray RelayPeer::penMessageFrame(const QString& clientID, const QByteArray& penJson)
{
    // The pen's JSON goes in as a string, not as an object, so it is escaped: {"Type":100} travels
    // as "{\"Type\":100}". Control characters are escaped likewise and come back raw when the
    // client parses the outer frame.
    return compact({
        {QStringLiteral("Command"), QStringLiteral("SVR_BOARDCAST")},
        {QStringLiteral("ConnectionID"), clientID},
        {QStringLiteral("Request"), QStringLiteral("DEVICE_SEND_TO_APP")},
        {QStringLiteral("Data"), QString::fromUtf8(penJson)},
    });
}

QByteArray RelayPeer::statusFrame(const QString& clientID, const QString& code)
{
    return compact({
        {QStringLiteral("Command"), QStringLiteral("SVR_BOARDCAST")},
        {QStringLiteral("ConnectionID"), clientID},
        {QStringLiteral("Request"), QStringLiteral("DEVICE_STATUS")},
        {QStringLiteral("Code"), code},
    });
}

void RelayPeer::setAnswersConnect(bool answers)
{
    std::lock_guard lock(m_state->mutex);
    m_state->answersConnect = answers;
}

void RelayPeer::setAnswerCode(const QString& request, const QString& code)
{
    std::lock_guard lock(m_state->mutex);
    m_state->answerCodes.insert(request, code);
}

void RelayPeer::setDeviceInfo(const std::optional<QJsonObject>& value)
{
    std::lock_guard lock(m_state->mutex);
    m_state->deviceInfo = value;
}

void RelayPeer::setSilent(bool silent)
{
    std::lock_guard lock(m_state->mutex);
    m_state->silent = silent;
}

void RelayPeer::pushPenMessage(const QByteArray& penJson)
{
    // The frame is built on the peer thread, so the client identifier is read where accept()
    // writes it.
    QMetaObject::invokeMethod(
        m_server, [server = m_server, penJson] { server->send(penMessageFrame(server->newestClientID(), penJson)); },
        Qt::BlockingQueuedConnection);
}

void RelayPeer::pushStatus(const QString& code)
{
    QMetaObject::invokeMethod(
        m_server, [server = m_server, code] { server->send(statusFrame(server->newestClientID(), code)); },
        Qt::BlockingQueuedConnection);
}

void RelayPeer::pushFrame(const QByteArray& frame)
{
    QMetaObject::invokeMethod(
        m_server, [server = m_server, frame] { server->send(frame); }, Qt::BlockingQueuedConnection);
}

void RelayPeer::closeConnection(int code, const QString& reason)
{
    QMetaObject::invokeMethod(
        m_server, [server = m_server, code, reason] { server->close(code, reason); }, Qt::BlockingQueuedConnection);
}

void RelayPeer::abortConnection()
{
    QMetaObject::invokeMethod(
        m_server, [server = m_server] { server->abort(); }, Qt::BlockingQueuedConnection);
}

void RelayPeer::flood(const QByteArray& frame)
{
    QMetaObject::invokeMethod(
        m_server, [server = m_server, frame] { server->flood(frame); }, Qt::BlockingQueuedConnection);
}

qint64 RelayPeer::floodedFrames() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->floodedFrames;
}

int RelayPeer::connectionCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->connections;
}

QList<QJsonObject> RelayPeer::receivedFrames() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->frames;
}

QList<QJsonObject> RelayPeer::receivedRequests(const QString& request) const
{
    QList<QJsonObject> matching;
    for (const QJsonObject& frame : receivedFrames()) {
        const QString command = frame.value(QLatin1String("Command")).toString();
        // A "SENDDATA" frame is known by its inner request name and others by their command:
        // "APP_SEND_TO_DEVICE" finds the former, "CONNECT" the latter.
        const QString name = command == QLatin1String("SENDDATA")
            ? frame.value(QLatin1String("Data")).toObject().value(QLatin1String("Request")).toString()
            : command;
        if (name == request)
            matching.append(frame);
    }
    return matching;
}

std::optional<RelayPeer::Close> RelayPeer::closeOfConnection(int n) const
{
    std::lock_guard lock(m_state->mutex);
    const auto found = m_state->closes.constFind(n);
    // Nothing is returned both for a connection still open and for a number not yet reached.
    if (found == m_state->closes.cend())
        return std::nullopt;
    return *found;
}

QStringList RelayPeer::refusals() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->refusals;
}

bool RelayPeer::waitUntil(const std::function<bool()>& condition) const
{
    // No lock is held here, so the condition may call the getters, which lock the mutex
    // themselves.
    return spinEventLoopUntil(condition);
}
