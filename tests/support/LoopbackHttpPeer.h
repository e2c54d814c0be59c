#pragma once

// A small HTTP/1.1 server on 127.0.0.1 with a port chosen by the system, for tests that must talk to a
// peer outside the program. Every connection is served on its own thread, so a slow reply does not hold
// up the others; a connection stays open for the client's next request, as a real server keeps it,
// unless the reply misbehaves or the client asks to close. The handler runs on those threads and must
// be thread-safe. Nothing here leaves the machine.
//
// Replies can misbehave as a hostile or broken server would: stay silent, stall after the headers, drip
// their body byte by byte, send a body of any size without holding it, inflate far beyond their size
// (a gzip bomb), or cut the body short.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using PeerHeaderList = QList<QPair<QByteArray, QByteArray>>;

struct PeerRequest {
    QByteArray method;
    QByteArray path; // the request target without its query, still percent-encoded
    QByteArray query; // the text after "?", empty when none
    PeerHeaderList headers;
    QByteArray body;

    // A header's value, found without regard to letter case; a null array when absent.
    QByteArray header(const QByteArray& name) const;
};

struct PeerReply {
    int status = 200;
    PeerHeaderList headers;
    QByteArray body;
    int delayMilliseconds = 0; // wait this long before answering
    qsizetype cutAfter = -1; // when >= 0: announce the whole body, send this many bytes of it, then close
    bool stallAfterHeaders = false; // send the headers, then nothing until the peer stops
    int dripMilliseconds = 0; // when > 0: send the body one byte at a time, this long apart
    qint64 repeat = 1; // the body is sent this many times over, announced as one

    static PeerReply text(const QByteArray& body, int status = 200);
    static PeerReply json(const QByteArray& body, int status = 200);

    // Reads the request and never answers (until the peer stops).
    static PeerReply silence();
    // Announces a JSON body and then sends nothing of it.
    static PeerReply stalledAfterHeaders();
    // A JSON reply whose bytes come one at a time, `milliseconds` apart.
    static PeerReply drip(const QByteArray& body, int milliseconds);
    // A JSON-typed body of `size` bytes (rounded up to whole 64 KiB chunks).
    static PeerReply oversized(qint64 size);
    // A JSON-typed reply sent gzip-compressed that inflates to `inflatedSize` zero bytes.
    static PeerReply gzipBomb(qint64 inflatedSize);
    // An HTML error page of `size` bytes (rounded up to whole 64 KiB chunks) with that status.
    static PeerReply hugeErrorPage(int status, qint64 size);
};

class LoopbackHttpPeer {
public:
    using Handler = std::function<PeerReply(const PeerRequest&)>;

    // Starts listening at once; port() is valid after construction (0 when the socket could not be opened).
    explicit LoopbackHttpPeer(Handler handler);
    ~LoopbackHttpPeer();
    LoopbackHttpPeer(const LoopbackHttpPeer&) = delete;
    LoopbackHttpPeer& operator=(const LoopbackHttpPeer&) = delete;

    quint16 port() const { return m_port; }
    // Connections accepted so far: fewer than requests when clients reuse them.
    qsizetype connectionCount() const;
    // "http://127.0.0.1:<port>"
    QUrl origin() const;

    // Every request received so far, in arrival order.
    QList<PeerRequest> requests() const;
    qsizetype requestCount() const;
    // Blocks until at least `count` requests have arrived; false when the time ran out first.
    bool waitForRequests(qsizetype count, int timeoutMilliseconds) const;
    void clearRequests();

private:
    void acceptLoop();
    void serve(int socket);
    // Sends the reply; false when the connection must close after it.
    bool answer(int socket, const PeerRequest& request, const PeerReply& reply);
    // Sleeps up to the given time; false when the peer is stopping.
    bool pause(int milliseconds);

    Handler m_handler;
    int m_listenSocket = -1;
    int m_wakePipe[2] = {-1, -1};
    quint16 m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex; // guards the members below
    mutable std::condition_variable m_changed;
    QList<PeerRequest> m_requests;
    qsizetype m_connectionCount = 0;
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Connection> m_connections;
};
