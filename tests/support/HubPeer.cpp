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

constexpr char kSeparator = '\x1e';

QString record(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QChar(kSeparator);
}

} // namespace

HubPeer::HubPeer()
    : m_tcp(new QTcpServer(this))
    , m_webSockets(new QWebSocketServer(QStringLiteral("hub-peer"), QWebSocketServer::NonSecureMode, this))
{
    connect(m_tcp, &QTcpServer::newConnection, this, [this] { accept(); });
    connect(m_webSockets, &QWebSocketServer::newConnection, this, [this] { webSocketArrived(); });
    m_tcp->listen(QHostAddress::LocalHost, 0);
}

HubPeer::~HubPeer() = default;

QUrl HubPeer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_tcp->serverPort()));
}

void HubPeer::refuseNegotiations(int count, int status)
{
    m_refusals = count;
    m_refusalStatus = status;
}

void HubPeer::accept()
{
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HubPeer::readRequest(QTcpSocket* socket)
{
    const QByteArray head = socket->peek(64 * 1024);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 2)
        return socket->abort();
    if (requestLine.at(0) == "GET" && head.toLower().contains("upgrade: websocket")) {
        socket->disconnect(this);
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
    if (!target.left(question).endsWith("/negotiate")) {
        status = "404 Not Found";
    } else if (m_refusals > 0) {
        --m_refusals;
        if (m_refusalStatus == 0)
            return socket->abort();
        status = QByteArray::number(m_refusalStatus) + " Refused";
    } else {
        const int n = int(m_tokens.size()) + 1;
        m_tokens.append(QStringLiteral("hub-token-%1").arg(n));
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
    socket->disconnectFromHost();
}

void HubPeer::webSocketArrived()
{
    while (QWebSocket* socket = m_webSockets->nextPendingConnection()) {
        socket->setParent(this);
        const QString id = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("id"));
        if (!m_tokens.contains(id)) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown connection"));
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
    for (const QString& part : text.split(QChar(kSeparator), Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(part.toUtf8()).object();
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
    if (!m_sockets.isEmpty())
        m_sockets.last()->abort();
}

void HubPeer::sendRaw(const QByteArray& frame)
{
    if (!m_sockets.isEmpty())
        m_sockets.last()->sendTextMessage(QString::fromUtf8(frame));
}
