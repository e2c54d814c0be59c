/*
 * Runs a loopback HTTP server whose replies the tests script through a handler. One thread accepts
 * connections and starts a further thread for each, which cuts requests out of the byte stream,
 * records them, calls the handler and writes its reply until the connection ends. The recorded
 * requests, the connection count and the list of threads are shared under one mutex, and a
 * condition variable announces new requests. Stopping is signalled by an atomic flag together with
 * a pipe that the polling threads watch. The reply factories only describe a behaviour, which
 * answer() then acts out.
 */
#include "tests/support/LoopbackHttpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>

namespace {

constexpr int kReadPollMilliseconds = 100;
constexpr qsizetype kMaximumRequestBytes = 64 * 1024 * 1024;
constexpr qsizetype kChunkSize = 64 * 1024;
// Longer than any test waits: the peer answers only when it stops, which ends the wait.
constexpr int kForeverMilliseconds = 24 * 3600 * 1000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // A status without a case of its own still gets a complete status line: 429 goes out as
    // "HTTP/1.1 429 Status".
    default:
        return "Status";
    }
}

// `size` zero bytes, gzip-compressed, made a chunk at a time.
QByteArray gzipOfZeros(qint64 size)
{
    z_stream stream {};
    // The 15 asks for zlib's largest window and the added 16 for a gzip wrapper in place of the
    // zlib one, to match the "Content-Encoding: gzip" that gzipBomb() announces.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    const QByteArray zeros(kChunkSize, '\0');
    QByteArray compressed;
    char out[kChunkSize];
    qint64 left = size;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const qint64 chunk = qMin<qint64>(left, kChunkSize);
        left -= chunk;
        // The last chunk must carry Z_FINISH, which writes the gzip trailer and also ends the
        // outer loop. For 100000 bytes the passes take 65536 and then 34464; for 0 bytes a single
        // empty pass still makes a complete gzip stream.
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = static_cast<uInt>(chunk);
        // A completely filled output buffer may mean that deflate holds more, so it is called
        // again until it leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof(out);
            deflate(&stream, flush);
            compressed.append(out, static_cast<qsizetype>(sizeof(out) - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return compressed;
}

// A body of at least `size` bytes made of whole copies of `chunk`.
PeerReply repeated(int status, const QByteArray& contentType, const QByteArray& chunk, qint64 size)
{
    PeerReply reply {status, {{"Content-Type", contentType}}, chunk};
    // Rounds up to whole copies: 100000 bytes of a 65536-byte chunk give (100000 + 65535) / 65536
    // = 2 copies, 131072 bytes in all. The chunk must not be empty.
    reply.repeat = (size + chunk.size() - 1) / chunk.size();
    return reply;
}

bool sendAll(int socket, const char* data, qsizetype size)
{
    while (size > 0) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error return; otherwise SIGPIPE would end the whole test process.
        const ssize_t sent = ::send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

QByteArray PeerRequest::header(const QByteArray& name) const
{
    // The first match wins when a header occurs more than once.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

PeerReply PeerReply::text(const QByteArray& body, int status)
{
    return PeerReply {status, {{"Content-Type", "text/plain; charset=utf-8"}}, body};
}

PeerReply PeerReply::json(const QByteArray& body, int status)
{
    return PeerReply {status, {{"Content-Type", "application/json; charset=utf-8"}}, body};
}

PeerReply PeerReply::silence()
{
    PeerReply reply = json("{}");
    // answer() waits out the delay before it writes anything, and gives up without sending when
    // the peer stops meanwhile, so the "{}" is not meant to reach the client.
    reply.delayMilliseconds = kForeverMilliseconds;
    return reply;
}

PeerReply PeerReply::stalledAfterHeaders()
{
    // The body matters only for its length: the headers promise 24 bytes, which keeps the client
    // waiting for them.
    PeerReply reply = json("{\"message\":\"never sent\"}");
    reply.stallAfterHeaders = true;
    return reply;
}

PeerReply PeerReply::drip(const QByteArray& body, int milliseconds)
{
    PeerReply reply = json(body);
    reply.dripMilliseconds = milliseconds;
    return reply;
}

PeerReply PeerReply::oversized(qint64 size)
{
    QByteArray chunk(kChunkSize, ' ');
    // Every repeated chunk opens one more array and pads it with white space, so a JSON reader
    // finds no syntax error to stop at early and the document never closes.
    chunk[0] = '[';
    return repeated(200, "application/json; charset=utf-8", chunk, size);
}

PeerReply PeerReply::gzipBomb(qint64 inflatedSize)
{
    // The body is already compressed here, so Content-Length announces the small size and only the
    // client's decoder meets the large one.
    PeerReply reply = json(gzipOfZeros(inflatedSize));
    reply.headers.append({QByteArray("Content-Encoding"), QByteArray("gzip")});
    return reply;
}

PeerReply PeerReply::hugeErrorPage(int status, qint64 size)
{
    QByteArray chunk = "<html><body>";
    chunk += QByteArray(kChunkSize - chunk.size(), 'e');
    return repeated(status, "text/html; charset=utf-8", chunk, size);
}

LoopbackHttpPeer::LoopbackHttpPeer(Handler handler)
    : m_handler(std::move(handler))
{
    if (::pipe(m_wakePipe) != 0)
        return;
    m_listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenSocket < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname() below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(m_listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(m_listenSocket, 64) != 0
        || ::getsockname(m_listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // The thread starts last because it uses the sockets and the pipe set up above. After an
    // earlier return there is no thread, and m_port stays 0.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackHttpPeer::~LoopbackHttpPeer()
{
    // The flag is set before the byte is written, so a thread that the pipe wakes from poll()
    // already finds it set.
    m_stopping = true;
    m_changed.notify_all();
    if (m_wakePipe[1] >= 0)
        (void)!::write(m_wakePipe[1], "x", 1);
    // The accept thread goes first: once it has ended, nothing adds to m_connections and the list
    // taken below is complete.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<Connection> connections;
    {
        // The list is moved out so that the joins run without the mutex, which connection threads
        // may still need to record a request or to leave pause().
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    for (Connection& connection : connections)
        connection.thread.join();
    // Closed only after all threads are joined, since they poll these descriptors. A negative
    // value marks one that was never opened.
    for (int descriptor : {m_listenSocket, m_wakePipe[0], m_wakePipe[1]}) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

QUrl LoopbackHttpPeer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QList<PeerRequest> LoopbackHttpPeer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

qsizetype LoopbackHttpPeer::connectionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_connectionCount;
}

qsizetype LoopbackHttpPeer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool LoopbackHttpPeer::waitForRequests(qsizetype count, int timeoutMilliseconds) const
{
    std::unique_lock lock(m_mutex);
    // The count is that of the recorded list, so after clearRequests() it starts from zero again.
    // When time runs out the condition is checked once more, and its result is returned.
    return m_changed.wait_for(
        lock, std::chrono::milliseconds(timeoutMilliseconds), [&] { return m_requests.size() >= count; });
}

void LoopbackHttpPeer::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

bool LoopbackHttpPeer::pause(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    // New requests notify the same condition variable; the predicate sends such wake-ups back to
    // waiting. The mutex is free during the wait, so other connections carry on.
    return !m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stopping.load(); });
}

void LoopbackHttpPeer::acceptLoop()
{
    while (!m_stopping) {
        pollfd watched[2] = {{m_listenSocket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 || m_stopping)
            break;
        if (!(watched[0].revents & POLLIN))
            continue;
        const int socket = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // As servers do: the body written after the head must not wait for the client's delayed
        // acknowledgement of it.
        const int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        std::lock_guard lock(m_mutex);
        ++m_connectionCount;
        // Threads of finished connections are joined here, so a long run does not pile them up.
        std::erase_if(m_connections, [](Connection& connection) {
            // The flag is stored after serve() has returned, when the thread no longer needs
            // m_mutex, so joining it with the mutex held cannot deadlock.
            if (!connection.finished->load())
                return false;
            connection.thread.join();
            return true;
        });
        auto finished = std::make_shared<std::atomic<bool>>(false);
        m_connections.push_back({std::thread([this, socket, finished] {
                                     serve(socket);
                                     finished->store(true);
                                 }),
            finished});
    }
}

void LoopbackHttpPeer::serve(int socket)
{
    QByteArray received;
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    PeerRequest request;
    while (!m_stopping) {
        // Runs once per request: headerEnd stays set while the body is still arriving, so the head
        // is not parsed again.
        if (headerEnd < 0 && (headerEnd = received.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = received.left(headerEnd).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            const QByteArray target = requestLine.value(1);
            const qsizetype question = target.indexOf('?');
            request.path = question < 0 ? target : target.left(question);
            request.query = question < 0 ? QByteArray() : target.mid(question + 1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            }
            // A request without Content-Length counts as having no body, because the null value
            // converts to 0.
            contentLength = request.header("Content-Length").toLongLong();
        }
        // The 4 is the length of the blank-line separator. With the head ending at 50 and a
        // 10-byte body, 64 bytes must have arrived.
        if (headerEnd >= 0 && received.size() - headerEnd - 4 >= contentLength) {
            request.body = received.mid(headerEnd + 4, contentLength);
            // Bytes beyond this request belong to the next one and stay in the buffer; the
            // continue below looks at them before reading more.
            received.remove(0, headerEnd + 4 + contentLength);
            {
                // Recorded before the handler runs, so waitForRequests() can return while the
                // reply is still to come. The lock ends before the handler is called, which may
                // therefore query the peer itself.
                std::lock_guard lock(m_mutex);
                m_requests.append(request);
            }
            m_changed.notify_all();
            if (!answer(socket, request, m_handler(request)))
                break;
            request = PeerRequest();
            headerEnd = -1;
            contentLength = 0;
            continue;
        }
        if (received.size() > kMaximumRequestBytes)
            break;
        // The wake pipe stays readable once the peer stops, so a connection kept open ends at once.
        pollfd watched[2] = {{socket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        // Hang-ups and errors go on to recv(), which reports them and ends the loop. A timeout or
        // the wake pipe alone only leads back to the check of m_stopping.
        if (::poll(watched, 2, kReadPollMilliseconds) <= 0 || !(watched[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[16384];
        const ssize_t count = ::recv(socket, buffer, sizeof(buffer), 0);
        if (count <= 0)
            break;
        received.append(buffer, count);
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

bool LoopbackHttpPeer::answer(int socket, const PeerRequest& request, const PeerReply& reply)
{
    if (reply.delayMilliseconds > 0 && !pause(reply.delayMilliseconds))
        return false;
    const qint64 total = reply.body.size() * reply.repeat;
    const qint64 toSend = reply.cutAfter >= 0 ? qMin<qint64>(reply.cutAfter, total) : total;
    // The connection is reusable only if the client got every announced byte. With cutAfter 10 on
    // a 24-byte body the head says 24, 10 bytes follow, and closing shows the client that the rest
    // is missing.
    const bool keepAlive = toSend == total && !reply.stallAfterHeaders && reply.dripMilliseconds == 0
        && request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Length: " + QByteArray::number(total) + "\r\n";
    if (!keepAlive)
        head += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (!sendAll(socket, head.constData(), head.size()))
        return false;
    if (reply.stallAfterHeaders) {
        pause(kForeverMilliseconds);
        return false;
    }
    for (qint64 sent = 0; sent < toSend && !m_stopping;) {
        // The position wraps within the one copy held in memory. With a 65536-byte body sent twice
        // but cut after 70000, the first pass sends 65536 bytes and the second starts at offset 0
        // and sends 4464.
        const qint64 offset = sent % qMax<qint64>(reply.body.size(), 1);
        qint64 size = qMin(reply.body.size() - offset, toSend - sent);
        if (reply.dripMilliseconds > 0) {
            size = 1;
            // No pause comes before the first byte, so 10 bytes at 50 ms apart take about 450 ms.
            if (sent > 0 && !pause(reply.dripMilliseconds))
                return false;
        }
        if (!sendAll(socket, reply.body.constData() + offset, size))
            return false;
        sent += size;
    }
    return keepAlive && !m_stopping;
}
