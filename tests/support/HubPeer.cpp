/*
 * Plays the server end of a hub connection on one loopback port. A plain TCP server takes each
 * connection first, so readRequest() can either answer a negotiation by hand or pass the socket on
 * to the WebSocket server. A negotiation hands out a numbered token, and the WebSocket that later
 * brings it exchanges JSON records ended by a separator. Misbehaviours that concern the WebSocket
 * are tied to the token and played when it connects. All of this runs on the event loop of the
 * peer's thread, so the counters and maps need no lock.
 */
#include "tests/support/HubPeer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

// Ends each record in both directions; one text message may hold several.
constexpr char kSeparator = '\x1e';
// What a misbehaving connection keeps queued for the client at most, and the size of its pieces.
constexpr qint64 kStreamWindow = 1 << 20;
constexpr qint64 kPiece = 64 * 1024;
const QByteArray kHandshakeAnswer = QByteArrayLiteral("{}\x1e");
// The head opens a string argument and the tail closes it, so any amount of filler between them
// still makes valid JSON.
const QByteArray kHugeRecordHead = QByteArrayLiteral(R"({"type":1,"target":"AppStoreRedirected","arguments":[")");
const QByteArray kHugeRecordTail = QByteArrayLiteral("\"]}\x1e");

QString record(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QChar(kSeparator);
}

// The head of a frame from the server (never masked): FIN and opcode, then the payload's length.
QByteArray frameHead(quint8 finAndOpcode, qint64 length)
{
    QByteArray head(1, char(finAndOpcode));
    // Up to 125 the length fits in the second byte. From 126 to 65535 that byte is 126 and two
    // bytes follow, high byte first: 300 gives 126, 0x01, 0x2c. Longer payloads use 127 and eight
    // bytes.
    if (length < 126) {
        head += char(length);
    } else if (length < 65536) {
        head += char(126);
        head += char(length >> 8);
        head += char(length & 0xff);
    } else {
        head += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            head += char((length >> shift) & 0xff);
    }
    return head;
}

QByteArray frame(quint8 finAndOpcode, const QByteArray& payload)
{
    return frameHead(finAndOpcode, payload.size()) + payload;
}

// Pieces of a record of `size` bytes: the head, filler, the tail; then nothing.
std::function<QByteArray()> hugeRecord(qint64 size)
{
    // Copying a std::function copies the lambda, so the position is shared to let every copy
    // continue where the last one stopped.
    auto written = std::make_shared<qint64>(0);
    return [written, size]() -> QByteArray {
        // Head and tail take 54 and 4 bytes, so size must be at least 58 for a complete record. A
        // size of 100000 leaves 99942 bytes of filler, sent as 65536 and 34406.
        const qint64 fill = size - kHugeRecordHead.size() - kHugeRecordTail.size();
        if (*written == 0) {
            *written = kHugeRecordHead.size();
            return kHugeRecordHead;
        }
        const qint64 filled = *written - kHugeRecordHead.size();
        if (filled < fill) {
            const qint64 piece = qMin(kPiece, fill - filled);
            *written += piece;
            return QByteArray(piece, 'x');
        }
        // Writing the tail moves filled past fill, so neither branch matches again and later calls
        // return nothing.
        if (filled == fill) {
            *written += kHugeRecordTail.size();
            return kHugeRecordTail;
        }
        return QByteArray();
    };
}

} // namespace

HubPeer::HubPeer()
    : m_tcp(new QTcpServer(this))
    , m_webSockets(new QWebSocketServer(QStringLiteral("hub-peer"), QWebSocketServer::NonSecureMode, this))
{
    connect(m_tcp, &QTcpServer::newConnection, this, [this] { accept(); });
    connect(m_webSockets, &QWebSocketServer::newConnection, this, [this] { webSocketArrived(); });
    // Port 0 lets the system pick a free one, which origin() reports. The WebSocket server never
    // listens; it gets its sockets from readRequest().
    m_tcp->listen(QHostAddress::LocalHost, 0);
}

HubPeer::~HubPeer() = default;

QUrl HubPeer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_tcp->serverPort()));
}

void HubPeer::refuseNegotiations(int count, int status)
{
    // A status of 0 means that the connection is aborted without any HTTP answer.
    m_refusals = count;
    m_refusalStatus = status;
}

void HubPeer::misbehave(Misbehaviour misbehaviour, int count, qint64 size)
{
    m_misbehaviour = misbehaviour;
    // The count is used up by negotiations, not by the WebSockets that follow them.
    m_misbehaviours = count;
    m_hostileSize = size;
}

void HubPeer::accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HubPeer::readRequest(QTcpSocket* socket)
{
    // Peeking leaves the bytes in place: an incomplete head is looked at again on the next
    // readyRead, and the WebSocket server must still read the upgrade request itself.
    const QByteArray head = socket->peek(64 * 1024);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 2)
        return socket->abort();
    if (requestLine.at(0) == "GET" && head.toLower().contains("upgrade: websocket")) {
        // From here the WebSocket owns the incoming data, and readRequest() must not run on it.
        // The deleteLater connection has the socket as its receiver and survives.
        socket->disconnect(this);
        const QUrlQuery query(QUrl(QString::fromUtf8(requestLine.at(1))));
        const QString token = query.queryItemValue(QStringLiteral("id"));
        // Noted before the handover, because webSocketArrived() gets only the QWebSocket and
        // misbehaveOn() also needs the raw socket beneath it.
        if (m_misbehavingTokens.contains(token))
            m_hostileSockets.insert(token, socket);
        m_webSockets->handleConnection(socket);
        return;
    }
    socket->read(end + 4); // a negotiation has no body
    answerNegotiation(socket, requestLine.at(1));
}

void HubPeer::answerNegotiation(QTcpSocket* socket, const QByteArray& target)
{
    ++m_negotiations;
    const qsizetype question = target.indexOf('?');
    m_negotiationQueries.append(question < 0 ? QByteArray() : target.mid(question + 1));
    QByteArray status = "200 OK";
    QByteArray body;
    // A wrong path is counted as a negotiation but uses up neither a refusal nor a misbehaviour.
    if (!target.left(question).endsWith("/negotiate")) {
        status = "404 Not Found";
    } else if (m_refusals > 0) {
        --m_refusals;
        if (m_refusalStatus == 0)
            return socket->abort();
        status = QByteArray::number(m_refusalStatus) + " Refused";
    } else if (m_misbehaviours > 0 && m_misbehaviour == Misbehaviour::SilentNegotiation) {
        --m_misbehaviours;
        // The socket stays open without an answer, so the client has to give up by itself.
        return;
    } else if (m_misbehaviours > 0 && m_misbehaviour == Misbehaviour::HugeNegotiation) {
        // A reply that names no length and ends only when the connection does.
        --m_misbehaviours;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
        // Has to come before stream(), whose own connection to this object it would otherwise
        // remove.
        socket->disconnect(this);
        stream(socket, hugeRecord(m_hostileSize));
        return;
    } else {
        // Numbers start at 1 and grow only with successful negotiations; refused ones leave no
        // gap.
        const int n = int(m_tokens.size()) + 1;
        m_tokens.append(QStringLiteral("hub-token-%1").arg(n));
        if (m_misbehaviours > 0) {
            // The two negotiation misbehaviours were handled above, so what is tied to the token
            // here concerns its WebSocket.
            --m_misbehaviours;
            m_misbehavingTokens.insert(m_tokens.last(), *m_misbehaviour);
        }
        body = QJsonDocument(
            QJsonObject {
                {QStringLiteral("connectionId"), connectionIdOf(n)},
                {QStringLiteral("connectionToken"), m_tokens.last()},
                {QStringLiteral("negotiateVersion"), 1},
                {QStringLiteral("availableTransports"),
                    QJsonArray {QJsonObject {{QStringLiteral("transport"), QStringLiteral("WebSockets")},
                        {QStringLiteral("transferFormats"), QJsonArray {QStringLiteral("Text")}}}}},
            })
                   .toJson(QJsonDocument::Compact);
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending bytes have been written.
    socket->disconnectFromHost();
}

void HubPeer::misbehaveOn(QWebSocket* webSocket, QTcpSocket* socket, Misbehaviour misbehaviour)
{
    // The WebSocket did the upgrade; what follows is written on its connection by hand.
    switch (misbehaviour) {
    case Misbehaviour::SilentHandshake:
        return;
    case Misbehaviour::BinaryHandshake:
        // The right answer in the wrong kind of frame: the handshake is expected as text.
        webSocket->sendBinaryMessage(kHandshakeAnswer);
        return;
    case Misbehaviour::BrokenUtf8Handshake:
        // 0x81 is a complete text frame. The byte 0xff can never occur in UTF-8, so the payload
        // fails to decode although the handshake answer follows.
        socket->write(frame(0x81, "\xff\xfe" + kHandshakeAnswer));
        return;
    case Misbehaviour::PingFlood: {
        webSocket->sendTextMessage(QString::fromUtf8(kHandshakeAnswer));
        // Nothing is read any more, so the answers to the pings pile up at the client.
        socket->disconnect(SIGNAL(readyRead()));
        // An empty ping is two bytes, 0x89 and 0x00, so 32768 of them fill one piece of 64 KiB.
        // The source never returns an empty piece, so the flood lasts as long as the connection.
        const QByteArray pings = frame(0x89, QByteArray()).repeated(kPiece / 2);
        stream(socket, [pings] { return pings; });
        return;
    }
    case Misbehaviour::HugeFrame:
        webSocket->sendTextMessage(QString::fromUtf8(kHandshakeAnswer));
        // One frame announces the whole size, and the record then follows as its bare payload.
        // Both must use the same size for the frame to end with the record.
        socket->write(frameHead(0x81, m_hostileSize));
        stream(socket, hugeRecord(m_hostileSize));
        return;
    case Misbehaviour::HugeMessage: {
        webSocket->sendTextMessage(QString::fromUtf8(kHandshakeAnswer));
        auto record = hugeRecord(m_hostileSize);
        // Remembers across calls whether the message has begun, as only its first frame carries
        // the text opcode.
        auto first = std::make_shared<bool>(true);
        stream(socket, [record, first]() -> QByteArray {
            QByteArray payload = record();
            // Joins small pieces until a frame holds at least 64 KiB or the record ends. For
            // 100000 bytes the payloads are 54 + 65536 = 65590 and 34406 + 4 = 34410.
            while (!payload.isEmpty() && payload.size() < kPiece) {
                const QByteArray more = record();
                if (more.isEmpty())
                    break;
                payload += more;
            }
            if (payload.isEmpty())
                return QByteArray();
            // The first frame is text (0x01), later ones are continuations (0x00). Only the frame
            // that ends with the separator gets the final bit 0x80, so the two frames of the
            // example start with 0x01 and 0x80.
            const quint8 opcode = std::exchange(*first, false) ? 0x01 : 0x00;
            const bool last = payload.endsWith(kSeparator);
            return frame(last ? 0x80 | opcode : opcode, payload);
        });
        return;
    }
    // Played out during the negotiation, so no token carries them here.
    case Misbehaviour::HugeNegotiation:
    case Misbehaviour::SilentNegotiation:
        return;
    }
}

void HubPeer::stream(QTcpSocket* socket, std::function<QByteArray()> next)
{
    // A piece at a time, each time the client took some: the peer shares the tests' main thread, whose
    // stalls they measure, and must not hold it itself.
    const auto pump = [this, socket, next = std::move(next)] {
        // Checked before writing, so the queue can exceed the window by less than one piece. The
        // state check also stops calls that arrive while the socket is closing.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() >= kStreamWindow)
            return;
        const QByteArray piece = next();
        // An empty piece ends the stream. For the negotiation reply without a length, this close
        // is what marks its end.
        if (piece.isEmpty())
            return socket->disconnectFromHost();
        m_hostileBytes += socket->write(piece);
    };
    connect(socket, &QTcpSocket::bytesWritten, this, pump);
    // Starts the chain, since bytesWritten comes only after something has been written.
    pump();
}

void HubPeer::webSocketArrived()
{
    while (QWebSocket* socket = m_webSockets->nextPendingConnection()) {
        socket->setParent(this);
        const QString id = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("id"));
        // Tokens are never removed from m_tokens, so one can be used to connect again.
        if (!m_tokens.contains(id)) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown connection"));
            continue;
        }
        // take() forgets the token's misbehaviour, so a second connection with it is an ordinary
        // one. Misbehaving sockets stay out of m_sockets and are neither counted as open nor sent
        // to by invoke().
        if (QTcpSocket* connection = m_hostileSockets.take(id)) {
            misbehaveOn(socket, connection, m_misbehavingTokens.take(id));
            continue;
        }
        m_sockets.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { received(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_sockets.removeAll(socket);
            socket->deleteLater();
        });
    }
}

void HubPeer::received(QWebSocket* socket, const QString& text)
{
    // Skipping empty parts drops the one after the final separator.
    for (const QString& part : text.split(QChar(kSeparator), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(part.toUtf8()).object();
        // A handshake is known by its "protocol" key, as it has no type. An empty error text
        // accepts it with "{}"; any protocol but "json" is refused.
        if (object.contains(QStringLiteral("protocol"))) {
            ++m_handshakes;
            const bool json = object.value(QStringLiteral("protocol")).toString() == QStringLiteral("json");
            const QString error = json ? m_handshakeError : QStringLiteral("unsupported protocol");
            socket->sendTextMessage(
                record(error.isEmpty() ? QJsonObject {} : QJsonObject {{QStringLiteral("error"), error}}));
        } else if (object.value(QStringLiteral("type")).toInt() == 6) {
            ++m_pings;
            socket->sendTextMessage(record(QJsonObject {{QStringLiteral("type"), 6}}));
        } else if (object.value(QStringLiteral("type")).toInt() == 7) {
            // Only counted: closing the connection is left to the client.
            ++m_closes;
        }
    }
}

int HubPeer::openConnectionCount() const
{
    return int(m_sockets.size());
}

void HubPeer::invoke(const QString& target, const QJsonArray& arguments)
{
    sendRaw(record(QJsonObject {{QStringLiteral("type"), 1}, {QStringLiteral("target"), target},
                       {QStringLiteral("arguments"), arguments}})
                .toUtf8());
}

void HubPeer::sendClose(const QString& error, bool allowReconnect)
{
    QJsonObject close {{QStringLiteral("type"), 7}, {QStringLiteral("allowReconnect"), allowReconnect}};
    if (!error.isEmpty())
        close.insert(QStringLiteral("error"), error);
    sendRaw(record(close).toUtf8());
}

void HubPeer::dropConnection()
{
    // Cuts the newest connection without a closing handshake, as a lost network would.
    if (!m_sockets.isEmpty())
        m_sockets.last()->abort();
}

void HubPeer::sendRaw(const QByteArray& frame)
{
    // Goes to the newest open connection and is dropped silently when there is none. invoke() and
    // sendClose() share this behaviour.
    if (!m_sockets.isEmpty())
        m_sockets.last()->sendTextMessage(QString::fromUtf8(frame));
}
