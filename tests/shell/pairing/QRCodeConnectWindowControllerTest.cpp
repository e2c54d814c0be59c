#include "shell/pairing/QRCodeConnectWindowController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "foundation/storage/CXSettingsController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"
#include "penlink/TQSocketPackageHelper.h"
#include "platform/system/NetworkReachability.h"
#include "shell/pairing/PairingEndpoints.h"
#include "shell/pairing/QRCodeConnectionView.h"
#include "shell/pairing/QRCodeDownloadAppView.h"
#include "shell/pairing/QRCodeDownloadGuideView.h"
#include "shell/preferences/PreferenceController.h"
#include "tests/support/AlertRecorder.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"
#include "tests/support/RelayPeer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;
using Page = QRCodeConnectWindowController::Page;

namespace {

const QString kSerial = QStringLiteral("LM0012345");

class QRCodeConnectWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NetworkReachability::setFlagsProvider([this](const NetworkReachability&) -> std::optional<quint32> {
            return m_online ? NetworkReachabilityFlag::kReachable : 0;
        });
        CXSettingsController::sharedInstance().setStringValue(
            m_relay.url().toString(), TQSocketPackageHelper::kKeyServerURL);
        CXAIAsistantPreferenceController::setConnectURLLink(m_hub.origin().toString() + QStringLiteral("/lorimel"));
        PreferenceController::setConnectDongleID(QString());
        PreferenceController::setShowConnectionGuide(false);
        ORVPenService::sharedInstance().setInfoModel(std::nullopt);
        m_finishObserver = NotificationCenter::defaultCenter().addObserverForName(
            QRCodeConnectWindowController::kFinishConnection, [this](const Notification&) { ++m_finished; });
    }

    void TearDown() override
    {
        m_window.reset();
        drainPenService();
        m_finishObserver.remove();
        CXSettingsController::sharedInstance().removeValueWithKey(TQSocketPackageHelper::kKeyServerURL);
        CXAIAsistantPreferenceController::setConnectURLLink(CXAIAsistantPreferenceController::kDefaultConnectURL);
        NetworkReachability::setFlagsProvider({});
    }

    // Five tries stand for the 300 of the program, which take minutes against a pen that is not there.
    QRCodeConnectWindowController& open(QRCodeConnectWindowController::Timing timing = {1ms, 4ms, 5})
    {
        m_window = std::make_unique<QRCodeConnectWindowController>(QImage(), kSerial, timing);
        m_window->show();
        return *m_window;
    }

    // The pen service runs its connect sequences one after the other: once a last one has answered, no
    // try of this test is left to reach the next test's relay. Each sequence queued before may wait out
    // the pen's 10 s answer time, so the bound leaves room for several on a busy machine.
    static void drainPenService()
    {
        std::atomic<bool> done {false};
        ORVPenService::sharedInstance().connectWithDeviceID(
            QStringLiteral("DRAIN"), false, [&](const ErrorPtr&) { done = true; });
        ASSERT_TRUE(spinEventLoopUntil([&] { return done.load(); }, std::chrono::seconds(120)));
        ORVPenService::sharedInstance().disconnect();
    }

    int findRequests() const { return int(m_relay.receivedRequests(QStringLiteral("APP_FIND")).size()); }

    std::atomic<bool> m_online {true};
    RelayPeer m_relay {TQSocketPackageHelper::kDefaultAccessText};
    HubPeer m_hub;
    AlertRecorder m_alerts;
    int m_finished = 0;
    NotificationObserver m_finishObserver;
    std::unique_ptr<QRCodeConnectWindowController> m_window;
};

TEST(QRCodeConnectWindowTextTest, TheVoiceIDIsSplitAfterTheFirstHalf)
{
    EXPECT_EQ(
        QRCodeConnectWindowController::voiceIDText(QStringLiteral("1234567")), QStringLiteral("VoiceID : 123-4567"));
    EXPECT_EQ(
        QRCodeConnectWindowController::voiceIDText(QStringLiteral("12345678")), QStringLiteral("VoiceID : 1234-5678"));
    EXPECT_EQ(QRCodeConnectWindowController::voiceIDText(QString()), QStringLiteral("VoiceID : -"));
}

TEST(QRCodeConnectWindowTextTest, RetriesAreSpacedFromTheFirstDelayDoublingUpToTheLongest)
{
    EXPECT_EQ(QRCodeConnectWindowController::Timing().maximumTries, 300u);
    const QRCodeConnectWindowController::Timing timing {1000ms, 10000ms};
    const std::pair<quint64, std::chrono::milliseconds> cases[]
        = {{1, 1000ms}, {2, 2000ms}, {3, 4000ms}, {4, 8000ms}, {5, 10000ms}, {299, 10000ms}};
    for (const auto& [failures, delay] : cases)
        EXPECT_EQ(QRCodeConnectWindowController::retryDelay(failures, timing), delay) << failures;
}

TEST_F(QRCodeConnectWindowControllerTest, TheFirstPageFollowsThePairedPenAndTheGuide)
{
    struct Case {
        const char* name;
        QString paired;
        bool guide;
        Page page;
        bool triesAtOnce;
    };
    const Case cases[] = {
        {"first start with the guide", QString(), true, Page::DownloadGuide, false},
        {"first start without the guide", QString(), false, Page::QRCode, true},
        {"the same pen again", kSerial, true, Page::Reconnect, true},
        {"another pen before", QStringLiteral("OTHER"), false, Page::QRCode, true},
    };
    m_relay.setAnswerCode(QStringLiteral("APP_FIND"), QStringLiteral("DEVICE_NOT_FOUND"));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PreferenceController::setConnectDongleID(test.paired);
        PreferenceController::setShowConnectionGuide(test.guide);
        QRCodeConnectWindowController& window = open();
        EXPECT_EQ(window.currentPage(), test.page);
        // The window starts its tries through a queued call: once the calls queued after it have run,
        // the tries have started or never will.
        ASSERT_TRUE(runQueuedWork());
        EXPECT_EQ(window.triesActive(), test.triesAtOnce);
        m_window.reset();
        drainPenService();
    }
}

TEST_F(QRCodeConnectWindowControllerTest, AFoundPenIsStoredAndClosesTheWindowWithOneFinishNotification)
{
    bool penReported = false;
    const NotificationObserver status = NotificationCenter::defaultCenter().addObserverForName(
        ORVPenService::kConnectStatusChanged,
        [&](const Notification&) { penReported = penReported || ORVPenService::sharedInstance().penIsConnected(); });
    PreferenceController::setConnectDongleID(kSerial);
    QRCodeConnectWindowController& window = open();
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_finished == 1 && penReported; }));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(PreferenceController::connectDongleID(), kSerial);
    // The pen service's report of the connected pen closes the window a second time, through a queued call.
    ASSERT_TRUE(runQueuedWork());
    EXPECT_EQ(m_finished, 1);
    EXPECT_TRUE(m_alerts.messages().isEmpty());
}

TEST_F(QRCodeConnectWindowControllerTest, FailedTriesStopAtTheLimitWithTheTimeoutAlert)
{
    m_relay.setAnswerCode(QStringLiteral("APP_FIND"), QStringLiteral("DEVICE_NOT_FOUND"));
    QRCodeConnectWindowController& window = open();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !m_alerts.messages().isEmpty(); }));
    EXPECT_EQ(m_alerts.messages(), QStringList {StringAdditions::localized(QStringLiteral("MLS_MsgConnectTimeout"))});
    EXPECT_EQ(window.retryCount(), 5u);
    EXPECT_FALSE(window.triesActive());
    EXPECT_TRUE(window.retryEnabled());
    // The relay counted each try before it answered; a try after the limit would show in the count
    // after the second round below.
    EXPECT_EQ(findRequests(), 5);
    EXPECT_EQ(m_finished, 0);

    // The retry button counts again from nothing.
    window.retryButton()->click();
    EXPECT_TRUE(window.triesActive());
    EXPECT_EQ(window.retryCount(), 0u);
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_alerts.messages().size() == 2; }));
    EXPECT_EQ(findRequests(), 10);
}

TEST_F(QRCodeConnectWindowControllerTest, OnTheConnectingPageTheCountStartsAgainAfterTheLimit)
{
    m_relay.setAnswerCode(QStringLiteral("APP_FIND"), QStringLiteral("DEVICE_NOT_FOUND"));
    PreferenceController::setShowConnectionGuide(true);
    QRCodeConnectWindowController& window = open();
    window.guideView()->completion(true);
    ASSERT_EQ(window.currentPage(), Page::Connection);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !m_alerts.messages().isEmpty(); }));
    ASSERT_TRUE(spinEventLoopUntil([&] { return findRequests() > 5; }));
    EXPECT_TRUE(window.triesActive());
    window.connectionView()->completion(); // back, which stops the tries
    EXPECT_FALSE(window.triesActive());
    EXPECT_EQ(window.currentPage(), Page::DownloadGuide);
}

TEST_F(QRCodeConnectWindowControllerTest, WithoutInternetNoTryStartsAndTheUserIsTold)
{
    m_online = false;
    QRCodeConnectWindowController& window = open();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !m_alerts.messages().isEmpty(); }));
    EXPECT_FALSE(window.triesActive());
    EXPECT_TRUE(window.retryEnabled());
    EXPECT_EQ(
        m_alerts.messages(), QStringList {StringAdditions::localized(QStringLiteral("MLS_MsgCheckInternetOnConnect"))});
    EXPECT_EQ(m_relay.connectionCount(), 0);
}

TEST_F(QRCodeConnectWindowControllerTest, ClosingTheWindowEndsTheTries)
{
    m_relay.setAnswerCode(QStringLiteral("APP_FIND"), QStringLiteral("DEVICE_NOT_FOUND"));
    const QRCodeConnectWindowController::Timing timing {50ms, 50ms, 300};
    QRCodeConnectWindowController& window = open(timing);
    ASSERT_TRUE(spinEventLoopUntil([&] { return findRequests() >= 1; }));
    window.close();
    EXPECT_FALSE(window.triesActive());
    // The try in flight has answered once the pen service's next sequence has, and the window has
    // taken the answer in once the calls queued before have run.
    drainPenService();
    ASSERT_TRUE(runQueuedWork());
    const int requests = findRequests();
    // A retry the answer had scheduled would be due before a timer of the longest delay started now,
    // and its find request would reach the relay before the pen service's next sequence ends.
    bool delayPassed = false;
    QTimer::singleShot(timing.maximumRetryDelay, [&] { delayPassed = true; });
    ASSERT_TRUE(spinEventLoopUntil([&] { return delayPassed; }));
    EXPECT_FALSE(window.triesActive());
    drainPenService();
    EXPECT_EQ(findRequests(), requests);
}

TEST_F(QRCodeConnectWindowControllerTest, TheDownloadCodeWaitsForTheHubAndTheRedirectLeadsToTheConnectingPage)
{
    m_relay.setAnswerCode(QStringLiteral("APP_FIND"), QStringLiteral("DEVICE_NOT_FOUND"));
    PreferenceController::setShowConnectionGuide(true);
    QRCodeConnectWindowController& window = open();
    window.guideView()->completion(false);
    ASSERT_EQ(window.currentPage(), Page::DownloadApp);
    EXPECT_FALSE(window.downloadView()->showsQRCode()); // never the access token
    ASSERT_TRUE(spinEventLoopUntil([&] { return window.downloadView()->showsQRCode(); }));
    EXPECT_EQ(window.downloadQRText(),
        PairingEndpoints::downloadOrigin() + QStringLiteral("/redirect/appStore?connectionId=")
            + HubPeer::connectionIdOf(1));

    m_hub.invoke(QStringLiteral("AppStoreRedirected"), QJsonArray {QStringLiteral("x")});
    ASSERT_TRUE(spinEventLoopUntil([&] { return window.currentPage() == Page::Connection; }));
    EXPECT_TRUE(window.triesActive());
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_hub.openConnectionCount() == 0; })); // the hub was stopped
    // Back from a page reached through the download page returns to it and starts the hub again.
    window.connectionView()->completion();
    EXPECT_EQ(window.currentPage(), Page::DownloadApp);
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_hub.openConnectionCount() == 1; }));
}

TEST_F(QRCodeConnectWindowControllerTest, AHubNetworkFailureIsShownAndTheWindowStays)
{
    PreferenceController::setShowConnectionGuide(true);
    // The hub is tried again after each delay before the failure is shown; the network layer may send
    // a dropped request again, so the peer drops more than the tries.
    m_hub.refuseNegotiations(100, 0);
    QRCodeConnectWindowController& window = open({1ms, 4ms, 5, {1ms, 4ms}});
    window.guideView()->completion(false);
    ASSERT_TRUE(spinEventLoopUntil([&] { return !m_alerts.messages().isEmpty(); }));
    EXPECT_EQ(
        m_alerts.messages(), QStringList {StringAdditions::localized(QStringLiteral("MLS_MsgCheckInternetOnConnect"))});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.currentPage(), Page::DownloadApp);
    EXPECT_FALSE(window.downloadView()->showsQRCode());
}

} // namespace
