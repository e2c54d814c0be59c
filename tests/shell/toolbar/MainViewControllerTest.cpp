/*
 * Drives the main view through pen events, button clicks and the pairing road, and checks the
 * ordered list of requests it makes to its delegate. Pen events are posted as the relay client's
 * notifications, pass through the shared pen service and reach the view once the queued work has
 * run. The version check goes to a scripted service peer shared by the suite, while reachability,
 * link opening and quitting are replaced by functions of the fixture. Preferences and the pen
 * service outlive a test, so SetUp and TearDown bring them back to a known state.
 */
#include "shell/toolbar/MainViewController.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "foundation/text/StringAdditions.h"
#include "penlink/ORVPenService.h"
#include "penlink/TQCommHostController.h"
#include "platform/system/NetworkReachability.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/support/DesktopLinks.h"
#include "shell/toolbar/MainViewModel.h"
#include "shell/widgets/AnimationButton.h"
#include "tests/support/AIServicePeer.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <atomic>

using StringAdditions::localized;

namespace {

// The 3 is the pen's protocol version. SetUp stores the same number in the preferences, and the
// two have to be changed together.
const TQDeviceInfoModel kPen {
    QStringLiteral("PEN-1"), QStringLiteral("LM-100"), QStringLiteral("2.1.0"), QStringLiteral("1.4.2"), 3, 2, 1};

// Records the view's requests as short words, and answers the questions as scripted.
class RecordingDelegate : public MainViewControllerDelegate {
public:
    void mainViewControllerDidCloseApp() override { calls << QStringLiteral("close"); }
    bool mainViewControllerComfirmAlertMsg(const QString& message) override
    {
        calls << QStringLiteral("confirm ") + message;
        return confirmAnswer;
    }
    bool mainViewControllerComfirmInstallMsg(const QString& message) override
    {
        calls << QStringLiteral("install ") + message;
        return installAnswer;
    }
    void mainViewControllerDidPresentViewID(MainViewID viewID, const CoordinatorInfos& infos) override
    {
        calls << QStringLiteral("present %1").arg(int(viewID));
        // Grows with the "present" entries alone, so its indexes don't match those of calls. Tests
        // that clear calls but not this list look at last().
        presented << infos;
    }
    bool mainViewControllerDidmissViewID(MainViewID viewID) override
    {
        calls << QStringLiteral("dismiss %1").arg(int(viewID));
        return dismissAnswer;
    }
    void mainViewControllerDidSendText(const QString& text) override { calls << QStringLiteral("send ") + text; }
    void mainViewControllerDidMiniaturizeWindow() override { calls << QStringLiteral("miniaturize"); }
    void mainViewControllerDidMaximizeWindow() override { calls << QStringLiteral("maximize"); }
    void mainViewControllerDidClickSendBtn() override { calls << QStringLiteral("sendButton"); }

    QStringList calls;
    QList<CoordinatorInfos> presented;
    bool confirmAnswer = true;
    // Declining the new version is the default, so the road goes on to pairing unless a test
    // accepts it.
    bool installAnswer = false;
    bool dismissAnswer = true;
};

class MainViewControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One peer serves the whole suite, because the client keeps the URL it was made with; a
        // new peer per test would leave it talking to the old address.
        s_service = new AIServicePeer;
        // The AI client is made once per process, for the service URL of that moment.
        CXAIAsistantPreferenceController::setConnectURLLink(s_service->baseURL().toString());
        // Called for its side effect: it makes the client now, while the preference holds the
        // peer's URL.
        CXAIAsistantRestDataController::shareDataController();
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        // Reads m_online at each call, so a test can go offline while the view exists. Offline is
        // reported as flags without kReachable, not as nullopt. The flag is atomic so that another
        // thread may ask while a test changes it.
        NetworkReachability::setFlagsProvider([this](const NetworkReachability&) -> std::optional<quint32> {
            return m_online ? NetworkReachabilityFlag::kReachable : 0;
        });
        DesktopLinks::setOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
        // Without this a road that ends in pairing could also bring up the guide; the test that
        // wants the guide turns it on itself.
        PreferenceController::setAppGuide(false);
        PreferenceController::setProtocolVersion(3); // the pen's, so that the versions match
        ORVPenService::sharedInstance().setInfoModel(std::nullopt);
        // Made after the replacements and preferences above, so that whatever it reads while being
        // built is already the test's.
        m_view = std::make_unique<MainViewController>();
        m_view->setDelegate(&m_delegate);
        // Counts the request to quit instead of ending the test program.
        m_view->setTerminateHandler([this] { ++m_terminated; });
        m_view->setSerialNumber(QStringLiteral("0A1B2C3D4E5F"));
    }

    void TearDown() override
    {
        // The view goes first: it points to m_delegate, and the disconnect event below should no
        // longer reach it.
        m_view.reset();
        // The pen service is shared by the process, so a pen connected in this test has to be
        // disconnected before the next one starts.
        relayEvent(TQCommHostController::kKeyDeviceDisconnected, true);
        DesktopLinks::setOpener({});
        NetworkReachability::setFlagsProvider({});
    }

    // Hands the pen service one event of the relay client; the service takes it in on the main loop
    // and tells the view at once.
    static void relayEvent(const QString& key, const QVariant& value)
    {
        NotificationCenter::defaultCenter().postNotificationName(
            TQCommHostController::kNotificationName, {}, {{key, value}});
        // A failed ASSERT leaves just this helper; the calling test goes on and reports its own
        // failures as well.
        ASSERT_TRUE(runQueuedWork());
    }

    // Runs the pairing road until it came to a stop: its first request or ending comes with the
    // service's answer, and what follows from it is queued by then.
    void runRoad()
    {
        m_view->checkNewVersionAndOpenQRCode();
        // Any recorded call ends the wait, so calls has to be empty beforehand, or the wait would
        // be over before the service has answered. Quitting counts too, since a road may end
        // without a word to the delegate.
        ASSERT_TRUE(spinEventLoopUntil([&] { return !m_delegate.calls.isEmpty() || m_terminated > 0; }));
        ASSERT_TRUE(runQueuedWork());
    }

    // Makes the service's answer: the version on offer and the lowest system version it supports,
    // both under data.mac. Tests that aren't about the system pass 1.0, which the running system
    // meets.
    static QByteArray versionReply(const QString& version, int osMajor, int osMinor)
    {
        const QJsonObject mac {{QStringLiteral("version"), version},
            {QStringLiteral("supportOsVersion"),
                QJsonObject {{QStringLiteral("major"), osMajor}, {QStringLiteral("minor"), osMinor}}}};
        return QJsonDocument(QJsonObject {{QStringLiteral("status"), 200},
                                 {QStringLiteral("data"), QJsonObject {{QStringLiteral("mac"), mac}}}})
            .toJson(QJsonDocument::Compact);
    }

    static inline AIServicePeer* s_service = nullptr;
    std::atomic<bool> m_online {true};
    RecordingDelegate m_delegate;
    std::unique_ptr<MainViewController> m_view;
    int m_terminated = 0;
    QList<QUrl> m_opened;
};

TEST_F(MainViewControllerTest, PartialVoiceTextShowsTheToastAndFinalTextIsDelivered)
{
    // Mode 0 marks text that may still change and mode 1 the final text. The first is shown in
    // view 2, the toast, and not sent; the second closes the toast before it is sent.
    relayEvent(TQCommHostController::kKeyContent,
        QVariantMap {{QStringLiteral("mode"), 0}, {QStringLiteral("text"), QStringLiteral("hel")}});
    EXPECT_EQ(m_delegate.calls, (QStringList {"maximize", "present 2"}));
    EXPECT_EQ(m_delegate.presented.last(),
        (CoordinatorInfos {{QStringLiteral("NSNumber"), 0}, {QStringLiteral("NSString"), QStringLiteral("hel")}}));
    m_delegate.calls.clear();
    // The final text comes whole and replaces "hel" rather than continuing it, so what is sent is
    // "hello world".
    relayEvent(TQCommHostController::kKeyContent,
        QVariantMap {{QStringLiteral("mode"), 1}, {QStringLiteral("text"), QStringLiteral("hello world")}});
    EXPECT_EQ(m_delegate.calls, (QStringList {"maximize", "dismiss 2", "send hello world"}));
}

TEST_F(MainViewControllerTest, ThePensButtonPressesSendOrTypesANewline)
{
    // The number tells the presses apart: 0 asks for the send button's action, 2 sends a newline
    // as text.
    relayEvent(TQCommHostController::kKeyButtonClick, 0);
    relayEvent(TQCommHostController::kKeyButtonClick, 2);
    EXPECT_EQ(m_delegate.calls, (QStringList {"sendButton", "send \n"}));
}

TEST_F(MainViewControllerTest, TheStatusButtonAnimatesWhileThePenListens)
{
    relayEvent(TQCommHostController::kKeyStatus, 1);
    EXPECT_TRUE(m_view->statusOrConnectBtn()->isAnimated());
    EXPECT_TRUE(m_view->statusOrConnectBtn()->text().isEmpty());
    relayEvent(TQCommHostController::kKeyStatus, 0);
    EXPECT_FALSE(m_view->statusOrConnectBtn()->isAnimated());
    // No pen is connected in this test, so the button falls back to the retry title when listening
    // ends; with a pen it would show the language.
    EXPECT_EQ(m_view->statusOrConnectBtn()->text(), localized(QStringLiteral("MLS_BtnRetry")));
}

TEST_F(MainViewControllerTest, AConnectedPenShowsItsLanguageAndGivesTheServiceItsIdentifier)
{
    PreferenceController::setConnectDongleID(QStringLiteral("0A1B2C3D4E5F"));
    // onceConnect() is true while no pen is connected, false with one, and true again once the
    // socket drops.
    EXPECT_TRUE(m_view->onceConnect());
    // isHidden() is used because the view itself is not shown: isVisible() would be false for its
    // children either way.
    EXPECT_FALSE(m_view->unConnectImgView()->isHidden());
    relayEvent(TQCommHostController::kKeyDeviceConnected, QVariant::fromValue(kPen));
    EXPECT_FALSE(m_view->onceConnect());
    EXPECT_TRUE(m_view->unConnectImgView()->isHidden());
    EXPECT_EQ(m_view->statusOrConnectBtn()->text(), MainViewModel::localizedTitleForRecogLang());
    // The identifier is the stored one, not the PEN-1 that the event carries.
    EXPECT_EQ(CXAIAsistantRestDataController::shareDataController().userId(), QStringLiteral("0A1B2C3D4E5F"));

    // While connected the language area only explains itself.
    m_delegate.calls.clear();
    m_view->statusOrConnectBtn()->click();
    EXPECT_EQ(m_delegate.calls, QStringList {"present 3"});
    EXPECT_EQ(m_delegate.presented.last().value(QStringLiteral("NSString")),
        localized(QStringLiteral("MLS_ClickLangAreaAlert")));

    // Losing the socket, not the pen, also has to bring the view back to its unconnected state.
    relayEvent(TQCommHostController::kKeySocketDisconnected, true);
    EXPECT_TRUE(m_view->onceConnect());
    EXPECT_EQ(m_view->statusOrConnectBtn()->text(), localized(QStringLiteral("MLS_BtnRetry")));
}

TEST_F(MainViewControllerTest, TheProofreadToggleOpensThePanelOnlyForAConnectedPen)
{
    // With the reconnect question declined, the click must lead to nothing further, hence the
    // comparison with the full list.
    m_delegate.confirmAnswer = false;
    m_view->aiProofreadBtn()->click();
    EXPECT_EQ(m_delegate.calls, QStringList {"confirm " + localized(QStringLiteral("MLS_MsgAskReconnect"))});

    relayEvent(TQCommHostController::kKeyDeviceConnected, QVariant::fromValue(kPen));
    m_delegate.calls.clear();
    m_view->aiProofreadBtn()->click();
    // Filtered, so that other requests made by the click don't matter here; exactly one window,
    // the panel, must be asked for.
    EXPECT_EQ(m_delegate.calls.filter(QStringLiteral("present")), QStringList {"present 1"});
    // A panel that is still moving does not close, and the toggle stays open.
    m_delegate.dismissAnswer = false;
    m_view->aiProofreadBtn()->click();
    // The tag is the toggle's state, 1 for open and 0 for closed. It follows the delegate's
    // answer, not the click, so a refused dismissal leaves it at 1 and the next click tries to
    // close again.
    EXPECT_EQ(m_view->aiProofreadBtn()->property("tag").toInt(), 1);
    m_delegate.dismissAnswer = true;
    m_view->aiProofreadBtn()->click();
    EXPECT_EQ(m_view->aiProofreadBtn()->property("tag").toInt(), 0);
}

TEST_F(MainViewControllerTest, TheRoadOffersANewerVersionAndPairsWhenDeclined)
{
    // 1.2.10 is newer than the running 1.2.3 because 10 > 3; compared as text it would be older
    // and no offer would appear.
    s_service->script(
        "GET", AIServicePeer::kVersionPath, PeerReply::json(versionReply(QStringLiteral("1.2.10"), 1, 0)));
    PreferenceController::setAppGuide(true);
    runRoad();
    // Guards the look at the first two calls and at presented.first() below, which needs at least
    // one entry.
    ASSERT_GE(m_delegate.calls.size(), 2);
    EXPECT_EQ(m_delegate.calls.mid(0, 2),
        (QStringList {"install " + localized(QStringLiteral("MLS_NewVersionDownload")), "present 0"}));
    const CoordinatorInfos infos = m_delegate.presented.first();
    EXPECT_EQ(infos.value(QStringLiteral("NSString")), QStringLiteral("0A1B2C3D4E5F"));
    EXPECT_FALSE(infos.value(QStringLiteral("NSImage")).value<QImage>().isNull());
    EXPECT_EQ(m_terminated, 0);
    // The pairing window blocks nothing: the guide follows once it has closed.
    const auto closed = infos.value(CoordinatorInfoKey::kClosedHandler).value<WindowClosedHandler>();
    // value() gives a default-made handler when the key is missing or holds another type, so it is
    // checked before it is called.
    ASSERT_TRUE(closed);
    closed();
    EXPECT_EQ(m_delegate.calls.last(), QStringLiteral("present 8"));
}

TEST_F(MainViewControllerTest, AcceptingTheNewVersionOpensTheDownloadPageAndQuits)
{
    s_service->script("GET", AIServicePeer::kVersionPath, PeerReply::json(versionReply(QStringLiteral("2.0.0"), 1, 0)));
    m_delegate.installAnswer = true;
    runRoad();
    EXPECT_EQ(m_opened, QList<QUrl> {MainViewModel::kDownloadPageURL});
    EXPECT_EQ(m_terminated, 1);
    // Accepting ends the road: the pairing window must not open while the application is about to
    // quit.
    EXPECT_TRUE(m_delegate.calls.filter(QStringLiteral("present 0")).isEmpty());
}

TEST_F(MainViewControllerTest, TheRoadsOtherEndings)
{
    struct Case {
        const char* name;
        bool online;
        std::optional<PeerReply> reply; // none: no request goes out
        QStringList calls;
        int terminated;
    };
    // An equal version and a failed request both lead straight to pairing, so a broken service
    // doesn't keep the pen from being used. A required system of 999.0 is told through view 3 and
    // stops before pairing, though the application stays open. Without internet the same view
    // tells the user and the application quits.
    const Case cases[] = {
        {"same version", true, PeerReply::json(versionReply(QStringLiteral("1.2.3"), 1, 0)), {"present 0"}, 0},
        {"service failure pairs anyway", true, PeerReply::json("{}", 500), {"present 0"}, 0},
        {"system too old is told", true, PeerReply::json(versionReply(QStringLiteral("1.2.3"), 999, 0)), {"present 3"},
            0},
        {"no internet", false, std::nullopt, {"present 3"}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share one view. Assigning a fresh value keeps the delegate's address, which
        // the view still holds, and clears calls for the wait in runRoad().
        m_delegate = RecordingDelegate();
        m_terminated = 0;
        m_online = test.online;
        if (test.reply)
            s_service->script("GET", AIServicePeer::kVersionPath, *test.reply);
        runRoad();
        EXPECT_EQ(m_delegate.calls, test.calls);
        EXPECT_EQ(m_terminated, test.terminated);
    }
}

TEST_F(MainViewControllerTest, CancellingTheConnectionForgetsThePenAndPairsAnew)
{
    PreferenceController::setCurrentDeviceID(QStringLiteral("0A1B2C3D4E5F"));
    PreferenceController::setConnectDongleID(QStringLiteral("0A1B2C3D4E5F"));
    // Cancelling starts the pairing road by itself, so the version check needs its reply before
    // the click. runRoad() would start a second road, which is why this test waits on its own.
    s_service->script("GET", AIServicePeer::kVersionPath, PeerReply::json(versionReply(QStringLiteral("1.2.3"), 1, 0)));
    m_view->onClickInfoTitleMenuItem(localized(QStringLiteral("MLS_CancelConnection")));
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_delegate.calls.contains(QStringLiteral("present 0")); }));
    EXPECT_TRUE(PreferenceController::connectDongleID().isEmpty());
    EXPECT_TRUE(PreferenceController::connectionShowGuide());
    // The pen knew the old serial number, so a new one is made and also stored; the next line
    // checks that the view and the preferences agree on it.
    EXPECT_NE(m_view->serialNumber(), QStringLiteral("0A1B2C3D4E5F"));
    EXPECT_EQ(m_view->serialNumber(), PreferenceController::currentDeviceID());
    EXPECT_EQ(
        m_delegate.presented.first().value(QStringLiteral("NSString")), localized(QStringLiteral("MLS_MsgClearedSN")));
}

TEST_F(MainViewControllerTest, TheMoreMenuOffersItsFiveTitles)
{
    QStringList titles;
    for (const QAction* action : m_view->moreMenu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, MainViewModel::infoTitles());
    m_view->onClickInfoTitleMenuItem(localized(QStringLiteral("MLS_TitleAboutWindow")));
    m_view->onClickInfoTitleMenuItem(localized(QStringLiteral("MLS_TitleSettingWindow")));
    m_view->onClickInfoTitleMenuItem(localized(QStringLiteral("MLS_BtnTutorialLink")));
    // The tutorial makes no request to the delegate: its link goes straight to the opener. View 6
    // is the about window and 5 the settings.
    EXPECT_EQ(m_delegate.calls, (QStringList {"present 6", "present 5"}));
    EXPECT_EQ(m_opened, QList<QUrl> {MainViewModel::kTutorialURL});
}

} // namespace
