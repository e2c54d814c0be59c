#pragma once

// The relay link's WebSocket, on a thread of its own so that the link keeps reading while the
// application's threads wait. One socket is current at a time: opening a new one closes the one
// before (code 1000, "manual-disconnect"), whose events are no longer reported. Each socket has a
// number, which its events carry and which a caller names to send or close: an event the old socket
// gave before the new one was opened may still be on its way to a caller that has opened the new one,
// and a caller acting on what it knew of the old socket must not reach the new one.
//
// The socket takes no more from the system than a small buffer holds, so a peer that sends faster
// than the events are handled is slowed down by the system rather than held here.
//
// The events are called on the socket's thread, one at a time and in the order they happened, so
// frames are handled in the order they arrived. Every member may be called from any thread; the
// calls take effect on the socket's thread in the order they were made.

#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class RelaySocketWorker;

class RelaySocket {
public:
    struct Events {
        std::function<void(quint64 socket)> opened; // the handshake is done
        std::function<void(const QString& text)> textReceived; // binary frames are dropped
        // The connection or the handshake failed, or the connection broke without a close.
        std::function<void(quint64 socket, qint64 socketError, const QString& reason)> failed;
        // Closed, by the relay or through close(): the code and reason of the close.
        std::function<void(quint64 socket, int code, const QString& reason)> closed;
    };

    explicit RelaySocket(Events events);
    ~RelaySocket();
    RelaySocket(const RelaySocket&) = delete;
    RelaySocket& operator=(const RelaySocket&) = delete;

    // The number of the new socket (counting from 1).
    quint64 open(const QUrl& url);
    // Sends one text frame on the socket when it is the current one and open; otherwise nothing.
    void sendText(quint64 socket, const QString& text);
    // Closes the socket when it is the current one; reported as closed with this code and reason. A
    // socket not yet open is dropped without an event.
    void close(quint64 socket, int code, const QString& reason);
    // Reports no event after the calls made before it have taken effect; returns once no event is
    // being reported. The owner calls it before it goes, as its handlers may still be running.
    void stopEvents();

private:
    std::unique_ptr<QThread> m_thread;
    RelaySocketWorker* m_worker; // lives on m_thread
    std::atomic<quint64> m_opened {0};
};
