#pragma once

// Plays the relay server and the pen for the pen link's tests: a WebSocket server on 127.0.0.1 with a
// port the system chooses, path "/ExchangeHub", on a thread of its own. It checks that a client
// registers as "APP" with the expected access text (else it closes the connection, 1008), answers
// "CONNECT" and the "SENDDATA" requests with codes a test chooses, answers the pen's device-information
// request with a pen message, pushes pen messages and pairing states, and can stay silent, close a
// connection with a code, send any frame (one for another connection, say), or flood a connection with
// a frame.
//
// Every member may be called from any thread. Pushes go to the newest connection. The wait functions
// turn the calling thread's event loop, so a test on the main thread keeps the program's timers and
// queued work running while it waits.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;
class RelayPeerServer;

class RelayPeer {
public:
    struct Close {
        int code = 0;
        QString reason;
    };

    // accessText: the text a client must send in "CONNECT".
    explicit RelayPeer(const QString& accessText);
    ~RelayPeer();
    RelayPeer(const RelayPeer&) = delete;
    RelayPeer& operator=(const RelayPeer&) = delete;

    // "ws://127.0.0.1:<port>/ExchangeHub".
    QUrl url() const;

    // The identifier "CONNECT_RETURN" gives the n-th connection (from 1) is "peer-client-<n>".
    static QString clientIDOfConnection(int n);

    // Scripting. By default every request is answered ("SUCCESS" for SENDDATA) and the pen answers
    // its device-information request.
    void setAnswersConnect(bool answers);
    // The "Code" of the "SENDDATA_RETURN" for a request; an empty code leaves the request unanswered.
    void setAnswerCode(const QString& request, const QString& code);
    // The "Value" of the pen's device information; none keeps the pen silent.
    void setDeviceInfo(const std::optional<QJsonObject>& value);
    // Answers nothing at all while set.
    void setSilent(bool silent);

    // A pen message: the pen's JSON text as it is (raw control characters included), carried as the
    // "Data" text of a "SVR_BOARDCAST" "DEVICE_SEND_TO_APP" frame for the newest connection.
    void pushPenMessage(const QByteArray& penJson);
    // A pushed pairing state ("DEVICE_CONNECTED" ...).
    void pushStatus(const QString& code);
    // A frame as given.
    void pushFrame(const QByteArray& frame);
    // Closes the newest connection with the code and reason.
    void closeConnection(int code, const QString& reason);
    // Drops the newest connection without a close frame, as a relay that went away does.
    void abortConnection();
    // Sends the frame to the newest connection again and again, as fast as the client takes them,
    // until that connection ends; the peer holds no more than a megabyte of them at a time.
    void flood(const QByteArray& frame);
    // Frames sent by floods so far.
    qint64 floodedFrames() const;

    // Observations.
    int connectionCount() const;
    // Every text frame received, in order, parsed (an unparsable one as an empty object).
    QList<QJsonObject> receivedFrames() const;
    // The received requests of one command and, for "SENDDATA", of one request name.
    QList<QJsonObject> receivedRequests(const QString& request) const;
    // The close the client sent on a connection (from 1), once that connection ended.
    std::optional<Close> closeOfConnection(int n) const;
    // Why connections were refused ("ClientType", "access text").
    QStringList refusals() const;

    // The "SVR_BOARDCAST" frame that carries a pen message to a client.
    static QByteArray penMessageFrame(const QString& clientID, const QByteArray& penJson);
    // The "SVR_BOARDCAST" frame of a pairing state.
    static QByteArray statusFrame(const QString& clientID, const QString& code);

    // Waits for a condition on the peer's state, as spinEventLoopUntil does; false when it did not come.
    [[nodiscard]] bool waitUntil(const std::function<bool()>& condition) const;

private:
    friend class RelayPeerServer;
    struct State;

    std::shared_ptr<State> m_state;
    std::unique_ptr<QThread> m_thread;
    RelayPeerServer* m_server; // lives on m_thread
    quint16 m_port = 0;
};
