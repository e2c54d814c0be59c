#pragma once

// A small HTTP/1.1 server on 127.0.0.1 with a port chosen by the system, for tests that must talk to a
// peer outside the program. Every connection is served on its own thread, so a slow reply does not hold
// up the others; each reply closes its connection. The handler runs on those threads and must be
// thread-safe. Nothing here leaves the machine.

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

    static PeerReply text(const QByteArray& body, int status = 200);
    static PeerReply json(const QByteArray& body, int status = 200);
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
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Connection> m_connections;
};
