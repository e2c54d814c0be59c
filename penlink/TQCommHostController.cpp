/*
 * Runs the link to the pen through the relay as a series of blocking requests. Each one installs a
 * pending record, sends its command and waits on m_answered until the socket's thread marks it
 * answered or something releases it. The connect sequence, keep-alives and pushed device queries
 * run on operation queues, time-outs and keep-alive delays on the main loop, and socket events on
 * the socket's thread. m_mutex guards the state they share, such as the pending request, last
 * error, identifiers and current socket number. Results reach the rest of the program through the
 * connect handler and notifications.
 */
#include "penlink/TQCommHostController.h"

#include "foundation/errors/ErrorCustom.h"
#include "penlink/PenMessageType.h"
#include "penlink/RelayFrame.h"
#include "penlink/TQSocketPackageHelper.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringFormat.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace {

// "OPEN" and "CONNECT" are names used inside this class for steps answered without a "Request";
// the four below are compared with the "Request" text of the relay's answers.
const QString kAnswerOpen = QStringLiteral("OPEN");
const QString kAnswerConnect = QStringLiteral("CONNECT");
const QString kRequestFind = QStringLiteral("APP_FIND");
const QString kRequestPair = QStringLiteral("APP_PAIR");
const QString kRequestKeepAlive = QStringLiteral("APP_LONG_POOLING");
const QString kRequestSendToDevice = QStringLiteral("APP_SEND_TO_DEVICE");
// Together with code 1000 this text marks a close made by disconnect(), which socketClosed does
// not announce.
const QString kManualDisconnect = QStringLiteral("manual-disconnect");
constexpr int kCloseNormal = 1000;
constexpr int kCloseProtocolError = 1002;
constexpr int kCloseNoStatus = 1005;
// Events of the client on the main queue at once; past it the socket's thread waits for the main
// thread to take them.
constexpr int kMaximumQueuedEvents = 64;

ErrorPtr relayError(qint64 code, quint64 line, const QString& reason, const QVariant& object = {})
{
    return ErrorCustom::errorWithDomain(TQCommHostController::kErrorDomain, code, line, reason, object);
}

ErrorPtr commandNotFinished(quint64 line)
{
    return relayError(TQCommHostController::kErrorCommandNotFinished, line, QStringLiteral("command not finish"));
}

// Runs the block on the main thread's event loop while the context lives.
void onMainLoop(QObject* context, std::function<void()> block)
{
    // Queued even when the caller is on the main thread. Blocks still waiting when the context is
    // deleted are dropped, which is what keeps them from using a destroyed controller.
    QMetaObject::invokeMethod(context, std::move(block), Qt::QueuedConnection);
}

} // namespace

// The client's events on their way to the main queue. A peer that sends faster than the main thread
// takes them is held up at the socket, and so in the system's buffers, not in the main queue, whose
// time-outs must fire on time.
struct TQCommHostController::MainQueueGate {
    std::mutex mutex;
    std::condition_variable taken;
    // Blocks handed to the main queue and not yet begun there.
    int queued = 0;
    bool closing = false; // nothing waits any more
};

// One request waiting for its answer: from the relay (the socket's opening, "CONNECT_RETURN", or the
// "SENDDATA_RETURN" of the request) and, for a command to the pen, also from the pen.
struct TQCommHostController::PendingRequest {
    QString answer;
    bool waitsForPen = false;
    bool serverAnswered = false;
    bool penAnswered = false;
    bool released = false; // by disconnect, a failure, a close or the time-out
    bool finished = false; // the waiter has gone on; the time-out no longer applies

    // The two answers may come in either order. A device information request that has the relay's
    // answer but not the pen's goes on waiting, while a release ends the wait whatever has
    // arrived.
    bool done() const { return released || (serverAnswered && (!waitsForPen || penAnswered)); }
};

TQCommHostController::TQCommHostController()
    : TQCommHostController(Timing {})
{
}

TQCommHostController::TQCommHostController(Timing timing)
    : m_timing(timing)
    , m_gate(std::make_shared<MainQueueGate>())
    , m_mainContext(new QObject)
{
    // Timers are started with this object as their context and need a thread that runs an event
    // loop, so it is moved to the application's thread. Without an application it stays on the
    // creating thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        m_mainContext->moveToThread(application->thread());
    m_operationQueue.setName(QStringLiteral("TQCommHostController"));
    m_socket = std::make_unique<RelaySocket>(RelaySocket::Events {
        [this](quint64 socket) { socketOpened(socket); },
        [this](const QString& text) { handleReceivedMessage(text); },
        [this](
            quint64 socket, qint64 socketError, const QString& reason) { socketFailed(socket, socketError, reason); },
        [this](quint64 socket, int code, const QString& reason) { socketClosed(socket, code, reason); },
    });
}

TQCommHostController::~TQCommHostController()
{
    {
        // Comes first because the socket's thread may be waiting for room in the gate;
        // stopEvents() further down would then wait for it without end.
        std::lock_guard lock(m_gate->mutex);
        m_gate->closing = true;
    }
    m_gate->taken.notify_all();
    {
        std::lock_guard lock(m_mutex);
        // From here on new requests are refused or begin already released, and no further
        // background work is queued, so the waits below can end.
        m_closing = true;
    }
    // Releases a request still waiting, which would otherwise hold its operation until the
    // time-out.
    disconnect();
    // The waits cover operations that use this controller, so destroying it from inside the
    // connect handler, which runs in such an operation, would deadlock.
    m_operationQueue.cancelAllOperations();
    m_operationQueue.waitUntilAllOperationsAreFinished();
    m_backgroundQueue.waitUntilAllOperationsAreFinished();
    // The socket's handlers call back into this controller: they end before the socket goes.
    m_socket->stopEvents();
    m_socket.reset();
    // Deleting the context on its own thread cancels the timers and queued blocks that hold a
    // pointer to this controller. From another thread this waits for the main thread, which must
    // be free to run it.
    if (MainQueue::isMainThread())
        delete m_mainContext;
    else
        MainQueue::sync([context = m_mainContext] { delete context; });
}

void TQCommHostController::connectWithDeviceID(
    const QString& deviceID, bool useTestServer, bool findDevice, ConnectHandler handler)
{
    // Returns at once; the sequence blocks on its answers and so runs on the operation queue,
    // where the handler is called too.
    m_operationQueue.addOperationWithBlock([this, deviceID, useTestServer, findDevice, handler = std::move(handler)] {
        runConnectSequence(deviceID, useTestServer, findDevice, handler);
    });
}

void TQCommHostController::runConnectSequence(
    const QString& deviceID, bool useTestServer, bool findDevice, const ConnectHandler& handler)
{
    {
        std::lock_guard lock(m_mutex);
        // Nothing of an earlier link may show in this one's result. Keep-alives stay off until the
        // pairing step, so the waits before it start no timer.
        m_deviceInfoModel.reset();
        m_lastError.reset();
        m_deviceID = deviceID;
        m_needKeepAlive = false;
    }
    const auto finish = [&] {
        // Copied under the lock, with the handler called after it is released, so that the handler
        // can use getters that take the same lock.
        std::optional<TQDeviceInfoModel> info;
        ErrorPtr error;
        {
            std::lock_guard lock(m_mutex);
            info = m_deviceInfoModel;
            error = m_lastError;
        }
        if (handler)
            handler(info, error);
    };
    if (deviceID.isEmpty()) {
        setLastError(relayError(kErrorNoDeviceID, __LINE__, QStringLiteral("No device id")));
        finish();
        return;
    }

    // Installed before the socket is opened, so that an answer coming at once finds a request to
    // mark.
    PendingPtr opening = prepareToSendRequest(kAnswerOpen, false);
    {
        // Held while the socket is opened, so that none of its events is taken for a stale one.
        std::lock_guard lock(m_mutex);
        m_currentSocket = m_socket->open(
            useTestServer ? TQSocketPackageHelper::testServerURL() : TQSocketPackageHelper::serverURL());
    }
    // Returns no outcome. A failed opening is left in m_lastError, which makes the next
    // sendAndWait return it without sending anything.
    waitResponse(opening);
    if (sendAndWait(TQSocketPackageHelper::registerCommand(), kAnswerConnect, false)) {
        finish();
        return;
    }
    if (findDevice && sendAndWait(TQSocketPackageHelper::findCommand(deviceID, clientID()), kRequestFind, false)) {
        finish();
        return;
    }

    {
        std::lock_guard lock(m_mutex);
        // Switched on before the pairing request, as it is the end of that request's wait that
        // starts the first keep-alive timer.
        m_needKeepAlive = true;
    }
    const ErrorPtr pairError
        = sendAndWait(TQSocketPackageHelper::bindCommand(deviceID, clientID()), kRequestPair, false);
    if (!pairError && findDevice) {
        const ErrorPtr infoError = sendGetDeviceInfo();
        // Stored explicitly because a refused request returns its error without putting it in
        // m_lastError, which is where finish() looks.
        setLastError(infoError);
        if (!infoError)
            notifyDeviceConnected(deviceInfoModel());
    }
    // Without the find step, a pen that is not online yet is waited for: the pairing stays open and
    // the relay's "DEVICE_CONNECTED" brings the pen in.
    if (pairError && !findDevice && pairError->code() == kErrorNotConnected)
        setLastError(nullptr);
    finish();
}

// Sends a request of the connect sequence unless the one before failed; the outcome of the request.
ErrorPtr TQCommHostController::sendAndWait(const QJsonObject& command, const QString& answer, bool waitForPen)
{
    {
        std::lock_guard lock(m_mutex);
        // Has to be tested before prepareToSendRequest, which clears the error.
        if (m_lastError)
            return m_lastError;
    }
    PendingPtr pending = prepareToSendRequest(answer, waitForPen);
    sendRequestCommand(command);
    waitResponse(pending);
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void TQCommHostController::disconnect()
{
    // Stays 0 when nothing was opened yet. Socket numbers start at 1, so the close below then does
    // nothing.
    quint64 socket = 0;
    {
        std::lock_guard lock(m_mutex);
        endLinkLocked();
        socket = m_currentSocket;
    }
    // Wakes the waiter to see its released flag. The lock is given up first, so the waiter can
    // take it straight away.
    m_answered.notify_all();
    // Also drops a socket still opening, which would otherwise open after the link was ended.
    m_socket->close(socket, kCloseNormal, kManualDisconnect);
}

void TQCommHostController::endLinkLocked()
{
    // The caller holds m_mutex and must notify m_answered afterwards. The pending record is only
    // marked here; its waiter takes it out of m_pending.
    m_needKeepAlive = false;
    ++m_keepAliveGeneration;
    m_socketOpen = false;
    if (m_pending)
        m_pending->released = true;
}

ErrorPtr TQCommHostController::sendGetDeviceInfo()
{
    // Ends when both the relay has answered and the pen's device information has arrived, so that
    // the model is stored by the time this returns without an error.
    return sendOwnRequest(
        TQSocketPackageHelper::getDeviceInfoCommand(deviceID(), clientID()), kRequestSendToDevice, true);
}

ErrorPtr TQCommHostController::sendKeepAlive()
{
    // May be refused because another request is under way. The chain does not break there, since
    // the end of that request's wait starts the keep-alive timer again.
    return sendOwnRequest(TQSocketPackageHelper::keepAliveCommand(deviceID(), clientID()), kRequestKeepAlive, false);
}

ErrorPtr TQCommHostController::sendOwnRequest(const QJsonObject& command, const QString& answer, bool waitForPen)
{
    // One at a time; a second caller is refused at once rather than made to wait for the first.
    std::unique_lock request(m_requestMutex, std::try_to_lock);
    // Checked before the lock result, so a caller without a link hears "not connected" even while
    // another request is running.
    ErrorPtr refusal = canSendRequest();
    if (!refusal && !request.owns_lock())
        refusal = commandNotFinished(__LINE__);
    if (refusal)
        return refusal;
    PendingPtr pending = prepareToSendRequest(answer, waitForPen);
    sendRequestCommand(command);
    waitResponse(pending);
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

QString TQCommHostController::deviceID() const
{
    std::lock_guard lock(m_mutex);
    return m_deviceID;
}

QString TQCommHostController::clientID() const
{
    std::lock_guard lock(m_mutex);
    return m_clientID;
}

std::optional<TQDeviceInfoModel> TQCommHostController::deviceInfoModel() const
{
    std::lock_guard lock(m_mutex);
    return m_deviceInfoModel;
}

bool TQCommHostController::isSocketOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_socketOpen;
}

ErrorPtr TQCommHostController::canSendRequest() const
{
    std::lock_guard lock(m_mutex);
    if (!m_socketOpen || m_closing)
        return relayError(kErrorNotConnected, __LINE__, QStringLiteral("device not connected"));
    // Catches the requests of the connect sequence, which install a pending record without taking
    // m_requestMutex.
    if (m_pending)
        return commandNotFinished(__LINE__);
    return nullptr;
}

TQCommHostController::PendingPtr TQCommHostController::prepareToSendRequest(const QString& answer, bool waitForPen)
{
    auto pending = std::make_shared<PendingRequest>();
    pending->answer = answer;
    pending->waitsForPen = waitForPen;
    {
        std::lock_guard lock(m_mutex);
        // A request of a new sequence takes the place of one still waiting, which must not wait on.
        if (m_pending)
            m_pending->released = true;
        m_pending = pending;
        m_lastError.reset();
        // A request made during destruction begins released, so its wait returns at once.
        pending->released = m_closing;
    }
    // Wakes the waiter of the request just replaced.
    m_answered.notify_all();
    // The time-out counts from before the send. The keep-alive timer is stopped for the length of
    // the request and set again by waitResponse.
    startSocketResponseTimer(pending);
    stopKeepAliveTimer();
    return pending;
}

void TQCommHostController::sendRequestCommand(const QJsonObject& command)
{
    quint64 socket = 0;
    {
        std::lock_guard lock(m_mutex);
        // With no open socket nothing is sent and no error is set here; the request then ends
        // through its time-out or a release.
        if (!m_socketOpen)
            return;
        // Naming the socket seen under the lock keeps the text from reaching a newer one opened
        // before the worker gets to it.
        socket = m_currentSocket;
    }
    m_socket->sendText(socket, QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
}

// Blocks the calling thread, so it belongs neither on the socket's thread, which brings the
// answers, nor on the main thread, whose loop fires the time-out.
void TQCommHostController::waitResponse(const PendingPtr& pending)
{
    {
        std::unique_lock lock(m_mutex);
        m_answered.wait(lock, [&] { return pending->done(); });
        pending->finished = true;
        // A newer request may have taken the place meanwhile, and it must stay there.
        if (m_pending == pending)
            m_pending.reset();
    }
    startKeepAliveTimer();
}

void TQCommHostController::answer(const QString& name)
{
    {
        std::lock_guard lock(m_mutex);
        // Answers are matched by name: a late "APP_LONG_POOLING" answer that comes while
        // "APP_PAIR" is waiting changes nothing.
        if (!m_pending || m_pending->answer != name)
            return;
        m_pending->serverAnswered = true;
    }
    m_answered.notify_all();
}

void TQCommHostController::answerFromPen()
{
    {
        std::lock_guard lock(m_mutex);
        // The pen's message names no request, so a device information message counts for whichever
        // request is waiting for the pen.
        if (!m_pending || !m_pending->waitsForPen)
            return;
        m_pending->penAnswered = true;
    }
    m_answered.notify_all();
}

void TQCommHostController::startSocketResponseTimer(const PendingPtr& pending)
{
    // Held weakly, so a request whose waiter has gone on is freed early and the timer finds
    // nothing to expire.
    const std::weak_ptr<PendingRequest> weak = pending;
    onMainLoop(m_mainContext, [this, weak] {
        QTimer::singleShot(m_timing.responseTimeout, m_mainContext, [this, weak] {
            if (const PendingPtr expired = weak.lock())
                socketResponseTimedOut(expired);
        });
    });
}

void TQCommHostController::socketResponseTimedOut(const PendingPtr& pending)
{
    quint64 socket = 0;
    {
        std::lock_guard lock(m_mutex);
        socket = m_currentSocket;
        // A replaced request is already released and so counts as done, which keeps its old timer
        // from closing the socket its successor uses.
        if (pending->finished || pending->done())
            return;
        m_lastError = relayError(kErrorResponseTimeout, __LINE__, QStringLiteral("response timeout"));
        // Without an open socket no close will release the request; one still opening is dropped.
        if (!m_socketOpen)
            pending->released = true;
    }
    m_answered.notify_all();
    // On an open socket this close is what ends the wait: it comes back through socketClosed, and
    // socketEnded then releases the request while leaving the time-out error in place.
    m_socket->close(socket, kCloseNoStatus, QStringLiteral("response timeout"));
}

void TQCommHostController::startKeepAliveTimer()
{
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_needKeepAlive || m_closing)
            return;
        // Makes older timers void: if this one gets 7 and a new request raises the count to 8, the
        // timer for 7 does nothing when it fires.
        generation = ++m_keepAliveGeneration;
    }
    onMainLoop(m_mainContext, [this, generation] {
        QTimer::singleShot(m_timing.keepAliveDelay, m_mainContext, [this, generation] {
            // Held while the operation is added. The destructor sets m_closing under the same
            // lock, so an operation added here is there for its wait to cover.
            std::lock_guard lock(m_mutex);
            if (generation != m_keepAliveGeneration || !m_needKeepAlive || m_closing)
                return;
            // Sent from the background queue because it blocks and this runs on the main thread.
            // When its wait ends the next timer is set, which makes the keep-alive repeat.
            m_backgroundQueue.addOperationWithBlock([this] { sendKeepAlive(); });
        });
    });
}

void TQCommHostController::stopKeepAliveTimer()
{
    std::lock_guard lock(m_mutex);
    ++m_keepAliveGeneration;
}

void TQCommHostController::handleReceivedMessage(const QString& text)
{
    const std::optional<RelayFrame> frame = readRelayFrame(text.toUtf8(), clientID());
    if (!frame)
        return;
    switch (frame->kind) {
    case RelayFrame::Kind::ConnectReturn:
        notify(kKeyConnectionVersion, frame->version.toVariant());
        {
            std::lock_guard lock(m_mutex);
            // Stored before the answer is given, as the connect sequence wakes on it and puts the
            // identifier into its next command.
            m_clientID = frame->clientID;
        }
        answer(kAnswerConnect);
        break;
    case RelayFrame::Kind::SendDataReturn:
        handleSendDataReturn(frame->request, frame->code);
        break;
    case RelayFrame::Kind::StatusBroadcast:
        if (frame->code == QLatin1String("DEVICE_CONNECTED")) {
            std::lock_guard lock(m_mutex);
            // One request at a time: a push that comes while one is on its way asks nothing new.
            if (!m_closing && !m_deviceRequestQueued) {
                m_deviceRequestQueued = true;
                // Cannot run here: the request waits for answers that this very thread has to
                // read.
                m_backgroundQueue.addOperationWithBlock([this] {
                    const ErrorPtr error = sendGetDeviceInfo();
                    {
                        std::lock_guard done(m_mutex);
                        m_deviceRequestQueued = false;
                    }
                    if (!error)
                        notifyDeviceConnected(deviceInfoModel());
                });
            }
        } else if (frame->code == QLatin1String("DEVICE_UNPAIRED")
            || frame->code == QLatin1String("DEVICE_IS_PAIRED_BY_OTHER_APP")
            || frame->code == QLatin1String("DEVICE_DISCONNECTED") || frame->code == QLatin1String("APP_UNPAIRED")) {
            // The socket and the keep-alive go on; these codes concern the pairing and not the
            // link to the relay.
            notify(kKeyDeviceDisconnected, true);
        }
        break;
    case RelayFrame::Kind::PenMessage:
        // A message without a readable type is passed on as -1.
        handlePenMessage(frame->penType.value_or(-1), frame->value, frame->deviceInfo);
        break;
    }
}

void TQCommHostController::handleSendDataReturn(const QString& request, const QString& code)
{
    const bool success = code == QLatin1String("SUCCESS");
    if (request == kRequestKeepAlive && !success) {
        quint64 socket = 0;
        {
            std::lock_guard lock(m_mutex);
            socket = m_currentSocket;
        }
        // The refusal ends the link: the close comes back as 1002 with this reason, not the manual
        // pair, so socketClosed announces the loss.
        m_socket->close(socket, kCloseProtocolError,
            StringFormat::format(QStringLiteral("APP_LONG_POOLING failed code = %@"), code));
    } else {
        // Finding treats one code as "not online" and pairing two. Other codes set no error here.
        const bool notOnline = (request == kRequestFind && code == QLatin1String("DEVICE_NOT_FOUND"))
            || (request == kRequestPair
                && (code == QLatin1String("DEVICE_NOT_CONNECTED") || code == QLatin1String("DEVICE_NOT_FOUND")));
        std::lock_guard lock(m_mutex);
        // Only the request waiting for this answer learns of the refusal.
        if (notOnline && m_pending && m_pending->answer == request)
            m_lastError = relayError(kErrorNotConnected, __LINE__, QStringLiteral("裝置未連線"));
    }
    // Comes after the error is stored, so that the woken waiter reads it.
    answer(request);
}

void TQCommHostController::handlePenMessage(
    qint64 type, const std::optional<QJsonValue>& value, const std::optional<TQDeviceInfoModel>& info)
{
    if (type == static_cast<qint64>(PenMessageType::DeviceInfo)) {
        {
            std::lock_guard lock(m_mutex);
            // A device information message whose "Value" is no object still counts as the pen's
            // answer below, but leaves the stored model as it was.
            if (info) {
                m_deviceInfoModel = info;
                m_deviceInfoModel->devId = m_deviceID;
            }
        }
        answerFromPen();
        return;
    }
    const auto key = [type]() -> QString {
        switch (static_cast<PenMessageType>(type)) {
        case PenMessageType::Battery:
            return kKeyBattery;
        case PenMessageType::ScannedText:
            return kKeyOcrText;
        case PenMessageType::ButtonClick:
            return kKeyButtonClick;
        case PenMessageType::VoiceInputStatus:
            return kKeyStatus;
        case PenMessageType::VoiceInputContent:
            return kKeyContent;
        case PenMessageType::VoiceInputLanguage:
            return kKeyLanguage;
        default:
            return QString();
        }
    }();
    // Types without a key, and messages without a "Value", post nothing.
    if (!key.isEmpty() && value)
        notify(key, value->toVariant());
}

void TQCommHostController::socketOpened(quint64 socket)
{
    {
        std::lock_guard lock(m_mutex);
        if (socket != m_currentSocket)
            return;
        // Set before the answer, because the sequence then sends its first command and
        // sendRequestCommand drops it while the link counts as closed.
        m_socketOpen = true;
    }
    answer(kAnswerOpen);
}

void TQCommHostController::socketFailed(quint64 socket, qint64 socketError, const QString& reason)
{
    // Keeps the socket's own code and text as the object of the more general network error.
    const ErrorPtr underlying
        = ErrorCustom::errorWithDomain(QStringLiteral("QAbstractSocket"), socketError, __LINE__, reason);
    if (socketEnded(socket,
            relayError(kErrorNetwork, __LINE__, QStringLiteral("Network error"), ErrorCustom::object(underlying))))
        notify(kKeySocketDisconnected, true);
}

void TQCommHostController::socketClosed(quint64 socket, int code, const QString& reason)
{
    // disconnect() has already ended the link and released the waiter, so nothing is left to do.
    if (code == kCloseNormal && reason == kManualDisconnect)
        return;
    if (socketEnded(socket, nullptr))
        notify(kKeySocketDisconnected, true);
}

bool TQCommHostController::socketEnded(quint64 socket, const ErrorPtr& error)
{
    {
        // One step with the check: a new sequence may open the next socket as soon as its wait ends,
        // and nothing of this socket's end may reach that one.
        std::lock_guard lock(m_mutex);
        if (socket != m_currentSocket)
            return false;
        // A close brings no error of its own, and one already stored, such as a time-out, is kept
        // for the waiter.
        if (error)
            m_lastError = error;
        endLinkLocked();
    }
    m_answered.notify_all();
    return true;
}

void TQCommHostController::setLastError(const ErrorPtr& error)
{
    std::lock_guard lock(m_mutex);
    m_lastError = error;
}

void TQCommHostController::notifyDeviceConnected(const std::optional<TQDeviceInfoModel>& info)
{
    // Empty when the pen answered without a readable model; no notification is posted then.
    if (info)
        notify(kKeyDeviceConnected, QVariant::fromValue(*info));
}

void TQCommHostController::notify(const QString& key, const QVariant& value)
{
    // Drops the version of a connection reply that had none, as an undefined JSON value converts
    // to an invalid variant.
    if (!value.isValid())
        return;
    const std::shared_ptr<MainQueueGate> gate = m_gate;
    {
        std::unique_lock lock(gate->mutex);
        // With 64 blocks queued the next caller waits until one begins. The main thread is let
        // through, since it is the one that empties the queue. Call this without holding m_mutex:
        // the main thread's timers take that lock and could then not get on.
        if (!MainQueue::isMainThread())
            gate->taken.wait(lock, [&] { return gate->queued < kMaximumQueuedEvents || gate->closing; });
        ++gate->queued;
    }
    // Captures the gate and not the controller, so the block can still run after the controller is
    // gone.
    MainQueue::async([gate, key, value] {
        {
            // The place is given back before the observers run, so a slow observer does not keep
            // it taken.
            std::lock_guard lock(gate->mutex);
            --gate->queued;
        }
        gate->taken.notify_all();
        NotificationCenter::defaultCenter().postNotificationName(
            TQCommHostController::kNotificationName, QVariant(), QVariantMap {{key, value}});
    });
}
