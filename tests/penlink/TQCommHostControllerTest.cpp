#include "tests/penlink/RelayLinkFixture.h"

#include "foundation/errors/ErrorCustom.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ProcessMeters.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

using Relay = TQCommHostController;

// The outcome of one connect sequence, filled on the client's queue.
struct ConnectResult {
    std::atomic<bool> done {false};
    std::optional<TQDeviceInfoModel> info;
    ErrorPtr error;
};

class TQCommHostControllerTest : public RelayLinkFixture {
protected:
    std::shared_ptr<ConnectResult> connect(Relay& relay, const QString& deviceID, bool findDevice)
    {
        auto result = std::make_shared<ConnectResult>();
        relay.connectWithDeviceID(
            deviceID, false, findDevice, [result](const std::optional<TQDeviceInfoModel>& info, const ErrorPtr& error) {
                result->info = info;
                result->error = error;
                result->done = true;
            });
        return result;
    }

    // Connects and waits for the end of the sequence.
    std::shared_ptr<ConnectResult> connectAndWait(Relay& relay, const QString& deviceID, bool findDevice)
    {
        auto result = connect(relay, deviceID, findDevice);
        EXPECT_TRUE(spinEventLoopUntil([&] { return result->done.load(); }));
        return result;
    }

    // Sends a keep-alive from a thread of its own, as the relay client's waiting calls need.
    static ErrorPtr keepAlive(Relay& relay)
    {
        ErrorPtr error;
        std::atomic<bool> done {false};
        std::thread asking([&] {
            error = relay.sendKeepAlive();
            done = true;
        });
        EXPECT_TRUE(spinEventLoopUntil([&] { return done.load(); }));
        asking.join();
        return error;
    }

    static QStringList keys(const QJsonObject& object)
    {
        QStringList names = object.keys();
        names.sort();
        return names;
    }
};

TEST_F(TQCommHostControllerTest, ConnectWithFindDeviceSendsExactRequestsAndDeliversTheDeviceInformation)
{
    Relay relay(kTiming);
    const auto result = connectAndWait(relay, QStringLiteral("PEN-0042"), true);
    ASSERT_EQ(result->error, nullptr) << ErrorCustom::detailDescription(result->error).toStdString();
    ASSERT_TRUE(result->info);
    EXPECT_EQ(result->info->devId, QStringLiteral("PEN-0042"));
    EXPECT_EQ(result->info->deviceModel, QStringLiteral("LM-100"));
    EXPECT_EQ(result->info->firmwareVer, QStringLiteral("2.1.0"));
    EXPECT_EQ(result->info->protocolVer, 3);
    EXPECT_EQ(result->info->scanLang, 2);
    EXPECT_EQ(result->info->rightHand, 1);

    const QList<QJsonObject> frames = m_peer->receivedFrames();
    ASSERT_EQ(frames.size(), 4);
    const QStringList requestKeys {QStringLiteral("ClientType"), QStringLiteral("Command"),
        QStringLiteral("ConnectionID"), QStringLiteral("Data")};
    for (const QJsonObject& frame : frames) {
        EXPECT_EQ(keys(frame), requestKeys);
        EXPECT_EQ(frame.value(QLatin1String("ClientType")).toString(), QStringLiteral("APP"));
    }
    EXPECT_EQ(frames[0].value(QLatin1String("Command")).toString(), QStringLiteral("CONNECT"));
    EXPECT_EQ(frames[0].value(QLatin1String("ConnectionID")).toString(), QString());
    EXPECT_EQ(frames[0].value(QLatin1String("Data")).toString(), TQSocketPackageHelper::kDefaultAccessText);

    const QString clientID = RelayPeer::clientIDOfConnection(1);
    const QStringList names {
        QStringLiteral("APP_FIND"), QStringLiteral("APP_PAIR"), QStringLiteral("APP_SEND_TO_DEVICE")};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(frames[i].value(QLatin1String("Command")).toString(), QStringLiteral("SENDDATA"));
        EXPECT_EQ(frames[i].value(QLatin1String("ConnectionID")).toString(), clientID);
        const QJsonObject data = frames[i].value(QLatin1String("Data")).toObject();
        EXPECT_EQ(keys(data), (QStringList {QStringLiteral("DeviceConnect"), QStringLiteral("Request")}));
        EXPECT_EQ(data.value(QLatin1String("Request")).toString(), names[i - 1]);
        const QJsonObject device = data.value(QLatin1String("DeviceConnect")).toObject();
        EXPECT_EQ(keys(device), (QStringList {QStringLiteral("Data"), QStringLiteral("Id")}));
        EXPECT_EQ(device.value(QLatin1String("Id")).toString(), QStringLiteral("PEN-0042"));
    }
    EXPECT_EQ(frames[1]
                  .value(QLatin1String("Data"))
                  .toObject()
                  .value(QLatin1String("DeviceConnect"))
                  .toObject()
                  .value(QLatin1String("Data")),
        QJsonValue(QString()));
    // The command to the pen is JSON text inside the request, not a nested object.
    EXPECT_EQ(frames[3]
                  .value(QLatin1String("Data"))
                  .toObject()
                  .value(QLatin1String("DeviceConnect"))
                  .toObject()
                  .value(QLatin1String("Data")),
        QJsonValue(QStringLiteral("{\"Type\":100}")));

    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeyDeviceConnected).isEmpty(); }));
    EXPECT_EQ(events(Relay::kKeyDeviceConnected).constFirst().value<TQDeviceInfoModel>(), *result->info);
    EXPECT_EQ(events(Relay::kKeyConnectionVersion), QList<QVariant> {2});
}

TEST_F(TQCommHostControllerTest, AnEmptyDeviceIdFailsWithoutOpeningASocket)
{
    Relay relay(kTiming);
    const auto result = connectAndWait(relay, QString(), true);
    ASSERT_NE(result->error, nullptr);
    EXPECT_EQ(result->error->code(), Relay::kErrorNoDeviceID);
    EXPECT_EQ(result->error->domain(), Relay::kErrorDomain);
    EXPECT_EQ(result->error->localizedFailureReason(), QStringLiteral("No device id"));
    EXPECT_EQ(m_peer->connectionCount(), 0);
}

TEST_F(TQCommHostControllerTest, APenNotFoundFailsWithoutPairingAndKeepsTheSocket)
{
    m_peer->setAnswerCode(QStringLiteral("APP_FIND"), QStringLiteral("DEVICE_NOT_FOUND"));
    Relay relay(kTiming);
    const auto result = connectAndWait(relay, QStringLiteral("PEN-0042"), true);
    ASSERT_NE(result->error, nullptr);
    EXPECT_EQ(result->error->code(), Relay::kErrorNotConnected);
    EXPECT_EQ(result->error->localizedFailureReason(), QStringLiteral("裝置未連線"));
    EXPECT_FALSE(result->info);

    // No keep-alive runs for a link that was never paired. A keep-alive timer would have been started
    // on the main loop before the handler ran, and fires before a timer of twice its delay started
    // after it; our own keep-alive then is the only one the relay hears, and nothing holds the link.
    ASSERT_TRUE(runQueuedWork());
    QObject context;
    bool waited = false;
    QTimer::singleShot(2 * kTiming.keepAliveDelay, &context, [&waited] { waited = true; });
    ASSERT_TRUE(spinEventLoopUntil([&] { return waited; }));
    EXPECT_EQ(keepAlive(relay), nullptr);
    EXPECT_EQ(m_peer->receivedRequests(QStringLiteral("APP_LONG_POOLING")).size(), 1);
    EXPECT_TRUE(m_peer->receivedRequests(QStringLiteral("APP_PAIR")).isEmpty());
    EXPECT_TRUE(relay.isSocketOpen());
    EXPECT_FALSE(m_peer->closeOfConnection(1));
}

TEST_F(TQCommHostControllerTest, NoConnectReturnClosesTheLinkAndReportsTheTimeout)
{
    m_peer->setAnswersConnect(false);
    Relay relay(kTiming);
    const auto result = connectAndWait(relay, QStringLiteral("PEN-0042"), true);
    ASSERT_NE(result->error, nullptr);
    EXPECT_EQ(result->error->code(), Relay::kErrorResponseTimeout);
    EXPECT_EQ(result->error->localizedFailureReason(), QStringLiteral("response timeout"));
    ASSERT_TRUE(m_peer->waitUntil([&] { return m_peer->closeOfConnection(1).has_value(); }));
    // The client closes with 1005, a code the WebSocket protocol keeps off the wire: the relay's end
    // takes the close frame for a protocol error (1002), and the connection ends either way.
    EXPECT_EQ(m_peer->closeOfConnection(1)->code, 1002);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeySocketDisconnected).isEmpty(); }));
    EXPECT_FALSE(relay.isSocketOpen());
    EXPECT_TRUE(m_peer->receivedRequests(QStringLiteral("APP_FIND")).isEmpty());
}

TEST_F(TQCommHostControllerTest, DisconnectClosesWithManualDisconnectAndReportsNothing)
{
    Relay relay(kTiming);
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), true)->error, nullptr);
    relay.disconnect();
    ASSERT_TRUE(m_peer->waitUntil([&] { return m_peer->closeOfConnection(1).has_value(); }));
    EXPECT_EQ(m_peer->closeOfConnection(1)->code, 1000);
    EXPECT_EQ(m_peer->closeOfConnection(1)->reason, QStringLiteral("manual-disconnect"));
    EXPECT_FALSE(relay.isSocketOpen());
    // The socket reports its events in order: whatever the close reported comes before the pen of a
    // second connection.
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), true)->error, nullptr);
    ASSERT_TRUE(spinEventLoopUntil([&] { return events(Relay::kKeyDeviceConnected).size() == 2; }));
    EXPECT_TRUE(events(Relay::kKeySocketDisconnected).isEmpty());
}

TEST_F(TQCommHostControllerTest, APenOfflineAtPairingIsWaitedForAndBroughtInByDeviceConnected)
{
    m_peer->setAnswerCode(QStringLiteral("APP_PAIR"), QStringLiteral("DEVICE_NOT_CONNECTED"));
    Relay relay(kTiming);
    const auto result = connectAndWait(relay, QStringLiteral("PEN-0042"), false);
    EXPECT_EQ(result->error, nullptr);
    EXPECT_FALSE(result->info);
    EXPECT_TRUE(m_peer->receivedRequests(QStringLiteral("APP_FIND")).isEmpty());

    // The pairing is kept alive after each quiet spell.
    ASSERT_TRUE(
        m_peer->waitUntil([&] { return m_peer->receivedRequests(QStringLiteral("APP_LONG_POOLING")).size() >= 2; }));
    const QJsonObject keepAlive = m_peer->receivedRequests(QStringLiteral("APP_LONG_POOLING")).constFirst();
    EXPECT_EQ(keepAlive.value(QLatin1String("Data")).toObject().value(QLatin1String("DeviceConnect")).toObject(),
        (QJsonObject {{QStringLiteral("Id"), QStringLiteral("PEN-0042")}}));

    m_peer->pushStatus(QStringLiteral("DEVICE_CONNECTED"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeyDeviceConnected).isEmpty(); }));
    EXPECT_EQ(
        events(Relay::kKeyDeviceConnected).constFirst().value<TQDeviceInfoModel>().devId, QStringLiteral("PEN-0042"));
    EXPECT_EQ(m_peer->receivedRequests(QStringLiteral("APP_SEND_TO_DEVICE")).size(), 1);

    m_peer->pushStatus(QStringLiteral("DEVICE_IS_PAIRED_BY_OTHER_APP"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeyDeviceDisconnected).isEmpty(); }));
}

// A pen that comes online while a keep-alive is on its way is brought in once the keep-alive is
// answered: the device-information request waits its turn instead of being refused.
TEST_F(TQCommHostControllerTest, APenComingOnlineDuringAKeepAliveIsBroughtIn)
{
    m_peer->setAnswerCode(QStringLiteral("APP_PAIR"), QStringLiteral("DEVICE_NOT_CONNECTED"));
    m_peer->setAnswerCode(QStringLiteral("APP_LONG_POOLING"), QString());
    Relay relay(kTiming);
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), false)->error, nullptr);
    ASSERT_TRUE(
        m_peer->waitUntil([&] { return !m_peer->receivedRequests(QStringLiteral("APP_LONG_POOLING")).isEmpty(); }));

    // The relay reports the pen while the keep-alive waits, then answers the keep-alive.
    m_peer->pushStatus(QStringLiteral("DEVICE_CONNECTED"));
    m_peer->setAnswerCode(QStringLiteral("APP_LONG_POOLING"), QStringLiteral("SUCCESS"));
    m_peer->pushFrame(QJsonDocument(QJsonObject {{QStringLiteral("Command"), QStringLiteral("SENDDATA_RETURN")},
                                        {QStringLiteral("ConnectionID"), RelayPeer::clientIDOfConnection(1)},
                                        {QStringLiteral("Request"), QStringLiteral("APP_LONG_POOLING")},
                                        {QStringLiteral("Code"), QStringLiteral("SUCCESS")}})
                          .toJson(QJsonDocument::Compact));
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeyDeviceConnected).isEmpty(); }));
    EXPECT_EQ(
        events(Relay::kKeyDeviceConnected).constFirst().value<TQDeviceInfoModel>().devId, QStringLiteral("PEN-0042"));
}

TEST_F(TQCommHostControllerTest, AFrameOfAnotherConnectionIsDropped)
{
    Relay relay(kTiming);
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), true)->error, nullptr);
    const QByteArray button = R"({"Type":201,"Value":7})";
    m_peer->pushFrame(RelayPeer::penMessageFrame(QStringLiteral("someone-else"), button));
    m_peer->pushFrame(RelayPeer::penMessageFrame(RelayPeer::clientIDOfConnection(1).toUpper(), button));
    m_peer->pushPenMessage(R"({"Type":201,"Value":8})");
    // Frames are read in the order they came: the last one's event comes after any of the others'.
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeyButtonClick).isEmpty(); }));
    EXPECT_EQ(events(Relay::kKeyButtonClick), QList<QVariant> {8});
}

TEST_F(TQCommHostControllerTest, AnAnswerEndsOnlyTheRequestItAnswers)
{
    // The relay answers APP_FIND only with a reply to another request, and the pen answers its
    // device-information request only with voice input: neither may pass for the awaited answer.
    m_peer->setAnswerCode(QStringLiteral("APP_FIND"), QString());
    Relay relay(kTiming);
    auto result = connect(relay, QStringLiteral("PEN-0042"), true);
    ASSERT_TRUE(m_peer->waitUntil([&] { return !m_peer->receivedRequests(QStringLiteral("APP_FIND")).isEmpty(); }));
    m_peer->pushFrame(QJsonDocument(QJsonObject {{QStringLiteral("Command"), QStringLiteral("SENDDATA_RETURN")},
                                        {QStringLiteral("ConnectionID"), RelayPeer::clientIDOfConnection(1)},
                                        {QStringLiteral("Request"), QStringLiteral("APP_PAIR")},
                                        {QStringLiteral("Code"), QStringLiteral("SUCCESS")}})
                          .toJson(QJsonDocument::Compact));
    ASSERT_TRUE(spinEventLoopUntil([&] { return result->done.load(); }));
    ASSERT_NE(result->error, nullptr);
    EXPECT_EQ(result->error->code(), Relay::kErrorResponseTimeout);
    EXPECT_TRUE(m_peer->receivedRequests(QStringLiteral("APP_PAIR")).isEmpty());

    m_peer->setAnswerCode(QStringLiteral("APP_FIND"), QStringLiteral("SUCCESS"));
    m_peer->setDeviceInfo(std::nullopt);
    result = connect(relay, QStringLiteral("PEN-0042"), true);
    ASSERT_TRUE(
        m_peer->waitUntil([&] { return !m_peer->receivedRequests(QStringLiteral("APP_SEND_TO_DEVICE")).isEmpty(); }));
    m_peer->pushPenMessage(R"({"Type":204,"Value":{"mode":0,"text":"hello"}})");
    ASSERT_TRUE(spinEventLoopUntil([&] { return result->done.load(); }));
    ASSERT_NE(result->error, nullptr);
    EXPECT_EQ(result->error->code(), Relay::kErrorResponseTimeout);
    EXPECT_EQ(events(Relay::kKeyContent).size(), 1);
}

TEST_F(TQCommHostControllerTest, AFloodOfStatusFramesLetsTheTimeOutFireOnTimeWithBoundedMemory)
{
    // The pen stays silent on its device information while the relay floods "DEVICE_CONNECTED": the
    // pushes ask nothing while a request waits, the main thread takes the events as they come, the
    // request ends by its time-out on time, and the client connects again once the relay behaves. The main thread takes
    // a while over each event, as the application's does, so that a client which queued without bound would fall
    // behind.
    stopRecordingEvents();
    const NotificationObserver slowReader
        = NotificationCenter::defaultCenter().addObserverForName(Relay::kNotificationName, [](const Notification&) {
              const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
              while (std::chrono::steady_clock::now() < until) { }
          });
    m_peer->setDeviceInfo(std::nullopt);
    Relay relay(kTiming);
    const auto result = connect(relay, QStringLiteral("PEN-0042"), true);
    ASSERT_TRUE(
        m_peer->waitUntil([&] { return !m_peer->receivedRequests(QStringLiteral("APP_SEND_TO_DEVICE")).isEmpty(); }));
    StallMeter stalls;
    HeapPeak heap;
    QElapsedTimer clock;
    clock.start();
    m_peer->flood(RelayPeer::statusFrame(RelayPeer::clientIDOfConnection(1), QStringLiteral("DEVICE_CONNECTED")));
    ASSERT_TRUE(spinEventLoopUntil([&] { return result->done.load(); }));
    // A client that queued the flood without bound ended only after it had worked through it, several
    // times its time-out; a loaded machine delays a bounded one by far less than the time-out again.
    EXPECT_LT(clock.elapsed(), 2 * kTiming.responseTimeout.count());
    ASSERT_NE(result->error, nullptr);
    EXPECT_EQ(result->error->code(), Relay::kErrorResponseTimeout);
    EXPECT_GT(m_peer->floodedFrames(), 1000);
    EXPECT_LT(heap.growth(), 32 << 20);
    EXPECT_LT(stalls.longest(), kStallBound);

    EXPECT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), false)->error, nullptr);
}

TEST_F(TQCommHostControllerTest, ARefusedKeepAliveClosesTheLink)
{
    m_peer->setAnswerCode(QStringLiteral("APP_LONG_POOLING"), QStringLiteral("DEVICE_UNPAIRED"));
    Relay relay(kTiming);
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), true)->error, nullptr);
    ASSERT_TRUE(m_peer->waitUntil([&] { return m_peer->closeOfConnection(1).has_value(); }));
    EXPECT_EQ(m_peer->closeOfConnection(1)->code, 1002);
    EXPECT_EQ(m_peer->closeOfConnection(1)->reason, QStringLiteral("APP_LONG_POOLING failed code = DEVICE_UNPAIRED"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeySocketDisconnected).isEmpty(); }));
}

TEST_F(TQCommHostControllerTest, ACloseByTheRelayIsReported)
{
    Relay relay(kTiming);
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), true)->error, nullptr);
    m_peer->closeConnection(1001, QStringLiteral("going away"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeySocketDisconnected).isEmpty(); }));
    EXPECT_FALSE(relay.isSocketOpen());
    const ErrorPtr error = relay.sendKeepAlive();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), Relay::kErrorNotConnected);
    EXPECT_EQ(error->localizedFailureReason(), QStringLiteral("device not connected"));
}

TEST_F(TQCommHostControllerTest, AFailedConnectionIsANetworkError)
{
    const QUrl closed = m_peer->url();
    m_peer.reset();
    settings().setStringValue(closed.toString(), TQSocketPackageHelper::kKeyServerURL);
    Relay relay(kTiming);
    const auto result = connectAndWait(relay, QStringLiteral("PEN-0042"), true);
    ASSERT_NE(result->error, nullptr);
    EXPECT_EQ(result->error->code(), Relay::kErrorNetwork);
    EXPECT_NE(errorFromVariant(result->error->userInfo().value(ErrorCustom::kKeyObject)), nullptr);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !events(Relay::kKeySocketDisconnected).isEmpty(); }));
}

TEST_F(TQCommHostControllerTest, ANewConnectionClosesTheSocketBefore)
{
    Relay relay(kTiming);
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), true)->error, nullptr);
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), true)->error, nullptr);
    EXPECT_EQ(m_peer->connectionCount(), 2);
    ASSERT_TRUE(m_peer->waitUntil([&] { return m_peer->closeOfConnection(1).has_value(); }));
    EXPECT_EQ(m_peer->closeOfConnection(1)->code, 1000);
    EXPECT_FALSE(m_peer->closeOfConnection(2));
    // The first socket was dropped before the second one opened: whatever it reported was posted before
    // the second sequence's handler ran, and has been handed out now.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_TRUE(events(Relay::kKeySocketDisconnected).isEmpty());
    EXPECT_TRUE(relay.isSocketOpen());
}

TEST_F(TQCommHostControllerTest, ARequestWhileAnotherWaitsIsRefused)
{
    m_peer->setDeviceInfo(std::nullopt);
    Relay relay(kTiming);
    m_peer->setAnswerCode(QStringLiteral("APP_PAIR"), QStringLiteral("DEVICE_NOT_CONNECTED"));
    ASSERT_EQ(connectAndWait(relay, QStringLiteral("PEN-0042"), false)->error, nullptr);
    std::atomic<bool> done {false};
    ErrorPtr infoError;
    std::thread asking([&] {
        infoError = relay.sendGetDeviceInfo();
        done = true;
    });
    ASSERT_TRUE(
        m_peer->waitUntil([&] { return !m_peer->receivedRequests(QStringLiteral("APP_SEND_TO_DEVICE")).isEmpty(); }));
    const ErrorPtr refusal = relay.sendKeepAlive();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->code(), Relay::kErrorCommandNotFinished);
    EXPECT_EQ(refusal->localizedFailureReason(), QStringLiteral("command not finish"));
    ASSERT_TRUE(spinEventLoopUntil([&] { return done.load(); }));
    asking.join();
    ASSERT_NE(infoError, nullptr);
    EXPECT_EQ(infoError->code(), Relay::kErrorResponseTimeout);
}

} // namespace
