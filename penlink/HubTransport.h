#pragma once

// The byte-moving side of a hub connection, on a thread of its own: the negotiation over HTTP and the
// WebSocket, cut into records that are read there too. A service that floods, sends huge frames or
// replies, or stops reading what it is sent costs the connection's own thread nothing: the work stays
// on the transport's thread, and each limit ends the attempt with an error instead of taking memory.
//
// One attempt at a time: negotiate(), open() and close() each end what came before, and no event of an
// earlier call reaches the owner after them. The events arrive on the thread of the context object
// (the owner's), each a small piece of work: a batch of at most kBatchSize records.
//
// Threads: every member is called on the context's thread.

#include "penlink/HubProtocol.h"
#include "platform/core/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;
class HubTransportWorker;

class HubTransport {
public:
    // Records handed to the owner in one event.
    static constexpr qsizetype kBatchSize = 64;

    struct Limits {
        qint64 negotiationReply = 64 * 1024; // bytes of the negotiation reply
        qint64 frame = 1 << 20; // one WebSocket frame
        qint64 message = 1 << 20; // one message, its frames together; also the longest record
        qint64 backlog = 4 << 20; // bytes of records read but not yet taken by the owner
        qint64 unsent = 1 << 20; // bytes the service has not taken of what is sent to it
    };

    struct Events {
        // The reply, or why there is none (the error of the transport or of the service's answer).
        std::function<void(const std::optional<HubProtocol::NegotiateReply>& reply, const ErrorPtr& error)> negotiated;
        std::function<void()> opened;
        // Records in the order they came; pings and messages the client ignores are left out.
        std::function<void(const QList<HubProtocol::Record>& records)> received;
        // The WebSocket failed, closed, went quiet or passed a limit; the attempt is over.
        std::function<void(const ErrorPtr& error)> failed;
    };

    HubTransport(Limits limits, QObject* context, Events events);
    ~HubTransport();
    HubTransport(const HubTransport&) = delete;
    HubTransport& operator=(const HubTransport&) = delete;

    // POSTs the negotiation; the reply counts as lost after the time-out without a byte.
    void negotiate(const QUrl& url, const QString& accessToken, std::chrono::milliseconds timeout);
    // Opens the WebSocket; once open, the service counts as lost after serverTimeout without a message.
    void open(const QUrl& url, std::chrono::milliseconds serverTimeout);
    // One text frame on the open WebSocket; nothing without one.
    void send(const QByteArray& record);
    void close();

private:
    friend class HubTransportWorker;
    struct Shared;

    // Runs the event on the context's thread, with no one to hear it when a later call has ended its
    // attempt.
    void post(quint64 attempt, std::function<void(const Events&)> event);

    const std::shared_ptr<Shared> m_shared;
    QObject* const m_context;
    const Events m_events;
    quint64 m_attempt = 0; // on the context's thread
    std::unique_ptr<QThread> m_thread;
    HubTransportWorker* m_worker; // lives on m_thread
};
