#pragma once

// The application's end of the relay link to the pen. It owns the WebSocket, runs connect sequences
// (open, register, find, pair, ask the pen for its device information) one at a time on a queue of
// its own, turns each request into a blocking wait for its answer, keeps the pairing alive with a
// long-poll request after each quiet spell, and turns the pen's events into the notification
// "TQCommHostController_Notification" on the main queue, whose user info holds one key naming the
// event.
//
// Each answer is matched to the request that waits for it: "CONNECT_RETURN" to "CONNECT", a
// "SENDDATA_RETURN" to the request it names, the pen's device information to its request. Frames are
// read one after the other in the order they arrived; the device-information request that a
// "DEVICE_CONNECTED" push starts runs beside the frames, not in their way.
//
// Threads: every member may be called from any thread, but the waiting ones (sendGetDeviceInfo,
// sendKeepAlive) never on the main thread, whose event loop runs the time-outs. Connect handlers run
// on the client's queue. Destroy the client on the main thread; destruction releases every wait.

#include "penlink/RelaySocket.h"
#include "penlink/TQDeviceInfoModel.h"
#include "platform/core/Error.h"
#include "platform/core/OperationQueue.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

class TQCommHostController {
public:
    static inline const QString kNotificationName = QStringLiteral("TQCommHostController_Notification");
    static inline const QString kKeyConnectionVersion = QStringLiteral("TQCommHostController_Connection_Version");
    static inline const QString kKeyBattery = QStringLiteral("TQCommHostController_Info_Battery");
    static inline const QString kKeyLowBattery = QStringLiteral("TQCommHostController_Device_LowBattery");
    static inline const QString kKeyButtonClick = QStringLiteral("TQCommHostController_Button_Click");
    static inline const QString kKeyOcrText = QStringLiteral("TQCommHostController_Ocr_Text");
    static inline const QString kKeyStatus = QStringLiteral("TQCommHostController_TQ_Status");
    static inline const QString kKeyContent = QStringLiteral("TQCommHostController_TQ_Content");
    static inline const QString kKeyLanguage = QStringLiteral("TQCommHostController_TQ_Language");
    static inline const QString kKeyDeviceConnected = QStringLiteral("TQCommHostController_Device_Connected");
    static inline const QString kKeyDeviceDisconnected = QStringLiteral("TQCommHostController_Device_Disconnected");
    static inline const QString kKeySocketDisconnected = QStringLiteral("TQCommHostController_Socket_Disconnected");

    static inline const QString kErrorDomain = QStringLiteral("TQCommHostController");
    static constexpr qint64 kErrorNetwork = 6601;
    static constexpr qint64 kErrorNoDeviceID = 6602;
    static constexpr qint64 kErrorNotConnected = 6603;
    static constexpr qint64 kErrorResponseTimeout = 6604;
    static constexpr qint64 kErrorCommandNotFinished = 6605;

    struct Timing {
        std::chrono::milliseconds responseTimeout {10000};
        std::chrono::milliseconds keepAliveDelay {30000};
    };

    using ConnectHandler = std::function<void(const std::optional<TQDeviceInfoModel>& info, const ErrorPtr& error)>;

    TQCommHostController();
    explicit TQCommHostController(Timing timing);
    ~TQCommHostController();
    TQCommHostController(const TQCommHostController&) = delete;
    TQCommHostController& operator=(const TQCommHostController&) = delete;

    // Queues one connect sequence and returns at once; the handler is called once, at its end.
    void connectWithDeviceID(const QString& deviceID, bool useTestServer, bool findDevice, ConnectHandler handler);
    // Ends the keep-alive, releases every waiting request and closes the socket (1000,
    // "manual-disconnect").
    void disconnect();

    // Ask the pen for its device information, and keep the pairing alive; nullptr or the error.
    ErrorPtr sendGetDeviceInfo();
    ErrorPtr sendKeepAlive();

    QString deviceID() const;
    QString clientID() const;
    std::optional<TQDeviceInfoModel> deviceInfoModel() const;
    bool isSocketOpen() const;

private:
    struct PendingRequest;
    using PendingPtr = std::shared_ptr<PendingRequest>;

    void runConnectSequence(
        const QString& deviceID, bool useTestServer, bool findDevice, const ConnectHandler& handler);
    ErrorPtr sendAndWait(const QJsonObject& command, const QString& answer, bool waitForPen);

    ErrorPtr sendOwnRequest(const QJsonObject& command, const QString& answer, bool waitForPen);
    ErrorPtr canSendRequest() const;
    PendingPtr prepareToSendRequest(const QString& answer, bool waitForPen);
    void sendRequestCommand(const QJsonObject& command);
    void waitResponse(const PendingPtr& pending);
    // No request waits any more, no keep-alive runs, and no socket is open; under m_mutex.
    void endLinkLocked();
    void answer(const QString& name);
    void answerFromPen();

    void startSocketResponseTimer(const PendingPtr& pending);
    void socketResponseTimedOut(const PendingPtr& pending);
    void startKeepAliveTimer();
    void stopKeepAliveTimer();

    void handleReceivedMessage(const QString& text);
    void handleSendDataReturn(const QString& request, const QString& code);
    void handlePenMessage(
        qint64 type, const std::optional<QJsonValue>& value, const std::optional<TQDeviceInfoModel>& info);
    // Events of a socket other than the one opened last are stale: they are dropped.
    void socketOpened(quint64 socket);
    void socketFailed(quint64 socket, qint64 socketError, const QString& reason);
    void socketClosed(quint64 socket, int code, const QString& reason);
    // The link of the socket ends, with this error unless none; false when it is not the current one.
    bool socketEnded(quint64 socket, const ErrorPtr& error);

    void setLastError(const ErrorPtr& error);
    void notifyDeviceConnected(const std::optional<TQDeviceInfoModel>& info);
    // Posts one event on the main queue; nothing for an empty value. Off the main thread it waits
    // while many of the client's events are queued there.
    void notify(const QString& key, const QVariant& value);

    struct MainQueueGate;

    const Timing m_timing;
    const std::shared_ptr<MainQueueGate> m_gate;
    mutable std::mutex m_mutex; // guards the fields below up to m_requestMutex
    std::condition_variable m_answered;
    QString m_deviceID;
    QString m_clientID;
    ErrorPtr m_lastError;
    std::optional<TQDeviceInfoModel> m_deviceInfoModel;
    bool m_socketOpen = false;
    quint64 m_currentSocket = 0; // the number of the socket opened last
    bool m_needKeepAlive = false;
    bool m_closing = false; // set by the destructor: nothing waits any more
    PendingPtr m_pending;
    quint64 m_keepAliveGeneration = 0; // a keep-alive timer fires only while its generation is current
    bool m_deviceRequestQueued = false; // a "DEVICE_CONNECTED" push's request is on its way

    std::mutex m_requestMutex; // held by the one running sendGetDeviceInfo or sendKeepAlive
    QObject* m_mainContext; // on the main thread; the timers live and die with it
    std::unique_ptr<RelaySocket> m_socket;
    OperationQueue m_operationQueue {1}; // connect sequences
    // Keep-alive and device-information requests started by events, one after the other: a pen that
    // comes online while a keep-alive is on its way is asked once the keep-alive is answered.
    OperationQueue m_backgroundQueue {1};
};
