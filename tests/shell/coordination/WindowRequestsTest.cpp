/*
 * Sends window requests to MainWindowViewModel and checks which windows open, which requests are
 * refused or put off, and what each window is told. SetUp installs the fake services, and the
 * tests then read the recorded infos, the fakes' counters and the model's coordinator accessors.
 * Chat links, form results and the pairing window's close finish from the event loop, so the tests
 * turn it until the result shows.
 */
#include "aiservice/CXAIAsistantPreferenceController.h"
#include "shell/analytics/CXMatomoController.h"
#include "shell/coordination/MainWindowViewModel.h"
#include "shell/coordination/SettingCoordinator.h"
#include "shell/preferences/AIServiceEndpoints.h"
#include "tests/shell/coordination/FakeWindows.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QUrlQuery>

#include <stdexcept>

namespace {

class WindowRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        CXMatomoController::setEnabled(false);
        m_model.setWindowServices(m_windows.services());
    }
    void TearDown() override
    {
        // Windows belong to the application, not to the fixture, so those left open would still be
        // there in the next test.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    }

    // Members are destroyed in reverse order: the model goes first, while the FakeWindows its
    // factories point into and the alert presenter still exist.
    ScopedAlertPresenter m_alerts;
    FakeWindows m_windows;
    MainWindowViewModel m_model;
};

TEST_F(WindowRequests, ABusyPanelRefusesToCloseAndBlocksOtherWindows)
{
    m_model.presentTranslationWindowWithInfos({}, nullptr);
    ASSERT_TRUE(m_windows.panel);
    EXPECT_EQ(m_windows.panel->delegate, &m_model);
    m_windows.panel->busy = true;

    // A busy panel makes the dismissal return false and leaves the window up. The three requests
    // after it then open nothing: no assistant, no form and no guide coordinator.
    EXPECT_FALSE(m_model.dismissViewID(MainViewID::Translation));
    EXPECT_TRUE(m_windows.panel->windowVisible());
    m_model.presentPresentAIAsistantWindowWithInfos({}, nullptr);
    m_model.presentChatPrepareWindowWithAction(MainWindowViewModel::kActionNew);
    m_model.presentGuideWindow();
    EXPECT_EQ(m_windows.assistant->opened, 0);
    EXPECT_TRUE(m_windows.chatPrepareInfos.isEmpty());
    EXPECT_EQ(m_model.guideCoordinator(), nullptr);

    m_windows.panel->busy = false;
    EXPECT_TRUE(m_model.dismissViewID(MainViewID::Translation));
    // The model has let go of the panel by now; the fixture's own shared pointer keeps it alive
    // for this check.
    EXPECT_FALSE(m_windows.panel->windowVisible());
    EXPECT_EQ(m_model.translationCoordinator(), nullptr);
    // Opening sets the fake's open flag, which the model sees through windowIsOpen when the
    // request is repeated.
    m_model.presentPresentAIAsistantWindowWithInfos({}, nullptr);
    EXPECT_EQ(m_windows.assistant->opened, 1);
    // Open already: not asked again.
    m_model.presentPresentAIAsistantWindowWithInfos({}, nullptr);
    EXPECT_EQ(m_windows.assistant->opened, 1);
}

// The pairing window blocks no other window (the tool bar's close button works while it is up); it is
// held until it closes, and the requester learns of the close once the window is out of it.
TEST_F(WindowRequests, ThePairingWindowRunsBesideTheOthersUntilItCloses)
{
    int closedCalls = 0;
    const WindowClosedHandler closed = [&closedCalls] { ++closedCalls; };
    m_model.presentQRCodeWindowWithInfos({{CoordinatorInfoKey::kString, QStringLiteral("PEN-1")},
        {CoordinatorInfoKey::kClosedHandler, QVariant::fromValue(closed)}});
    // Locking the weak pointer keeps the coordinator alive for the rest of the test, even after
    // the model has released it.
    const std::shared_ptr<FakeWindowCoordinator> pairing = m_windows.qrCode.lock();
    ASSERT_TRUE(pairing);
    EXPECT_EQ(m_model.qrCodeCoordinator(), pairing);
    EXPECT_TRUE(pairing->windowVisible());

    // A second request while it is up brings the same window to the front.
    m_model.presentQRCodeWindowWithInfos({{CoordinatorInfoKey::kString, QStringLiteral("PEN-1")}});
    // A second window would have replaced the pointer in qrCode, and presenting the first one
    // again would have raised its count to 2.
    EXPECT_EQ(m_windows.qrCode.lock(), pairing);
    EXPECT_EQ(pairing->presented, 1);
    // Other windows open beside it.
    m_model.presentTranslationWindowWithInfos({}, nullptr);
    ASSERT_TRUE(m_windows.panel);
    EXPECT_TRUE(m_windows.panel->windowVisible());

    pairing->closeWindow();
    // The fake does not call the handler on closing, so the test does it in the window's place.
    // The handler in the infos cannot be the requester's own, or closedCalls would be 1 at once;
    // the one found here leaves that call to the event loop.
    pairing->infos().value(CoordinatorInfoKey::kClosedHandler).value<WindowClosedHandler>()();
    EXPECT_EQ(closedCalls, 0) << "called inside the window's own close";
    ASSERT_TRUE(spinEventLoopUntil([&] { return closedCalls == 1; }));
    EXPECT_EQ(m_model.qrCodeCoordinator(), nullptr);
    // Dismissing a window that is already gone counts as success.
    EXPECT_TRUE(m_model.dismissViewID(MainViewID::QRCode));
}

TEST_F(WindowRequests, AWindowThatFailsToOpenLeavesTheProgramRunning)
{
    ShellWindowServices services = m_windows.services();
    // The return type is spelled out because a lambda that just throws would be deduced to return
    // void, which does not fit a factory that returns a coordinator.
    const auto fail = [](const CoordinatorInfos&) -> std::shared_ptr<FakeTranslationCoordinator> {
        throw std::runtime_error("no display for the panel");
    };
    services.translation = fail;
    // An int is not a std::exception, so the model needs a catch-all handler to survive this one.
    services.qrCode = [](const CoordinatorInfos&) -> CoordinatorPtr { throw 42; };
    m_model.setWindowServices(services);

    m_model.presentTranslationWindowWithInfos({}, nullptr);
    m_model.presentQRCodeWindowWithInfos({});
    EXPECT_EQ(m_model.translationCoordinator(), nullptr);
    EXPECT_EQ(m_model.qrCodeCoordinator(), nullptr);

    // The failed windows cost nothing: the same windows open at the next request.
    bool pairingRan = false;
    m_windows.whileQRCodePresented = [&pairingRan] { pairingRan = true; };
    m_model.setWindowServices(m_windows.services());
    m_model.presentTranslationWindowWithInfos({}, nullptr);
    ASSERT_TRUE(m_windows.panel);
    EXPECT_TRUE(m_model.translationCoordinator()->windowVisible());
    m_model.presentQRCodeWindowWithInfos({});
    // The hook runs inside presentWindow, so this shows that the earlier failure did not leave the
    // model believing a pairing window was up.
    EXPECT_TRUE(pairingRan);
}

TEST_F(WindowRequests, AChatLinkWaitsForTheAlertToClose)
{
    m_alerts->whileShown = [this] {
        m_model.requestOpenChatWindowWithRoomID(QStringLiteral("room/../1?x"), false);
        // Gives a posted request its chance to run, so an empty list means the link is held back
        // and not merely still queued.
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_windows.chatInfos.isEmpty());
    };
    m_model.presentAlertWindowWithInfos({{CoordinatorInfoKey::kString, QStringLiteral("Something happened")}});
    EXPECT_EQ(m_alerts->messages(), QStringList({QStringLiteral("Something happened")}));

    // With the alert gone the link opens the room, on the regular origin and escaped.
    ASSERT_TRUE(spinEventLoopUntil([this] { return !m_windows.chatInfos.isEmpty(); }));
    const QUrl page = m_windows.chatInfos[0].value(CoordinatorInfoKey::kURL).toUrl();
    EXPECT_EQ(page.host(), QUrl(AIServiceEndpoints::regularOrigin()).host());
    // The room ID must stay a single path segment: each slash becomes %2F and the question mark
    // %3F. Left bare, the slashes would split the path and "?x" would become the query. The path
    // is read fully encoded because a decoded one would hide the difference.
    EXPECT_EQ(page.path(QUrl::FullyEncoded), QStringLiteral("/room/room%2F..%2F1%3Fx"));
    // The link brought no token, yet the page's address must carry one.
    EXPECT_FALSE(QUrlQuery(page).queryItemValue(QStringLiteral("token")).isEmpty());
    EXPECT_EQ(m_windows.chatInfos[0].value(CoordinatorInfoKey::kString).toString(), QStringLiteral("room/../1?x"));
    EXPECT_TRUE(m_model.chatWindowVisible());

    // The chat window is open: a second link does nothing.
    m_model.requestOpenChatWindowWithRoomID(QStringLiteral("room-2"), true);
    // Without this turn of the event loop the count could still be 1 just because the second link
    // had not been handled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_windows.chatInfos.size(), 1);
}

TEST_F(WindowRequests, AChatLinkClosesTheSettingsWindowAndOpensTheTestRoom)
{
    // Queued beforehand because presentSettingsWindow blocks until the window closes; the zero
    // timer fires inside that modal run.
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(m_model.settingCoordinator());
        EXPECT_TRUE(m_model.settingCoordinator()->windowVisible());
        // True selects the test origin, where the alert test's false gave the regular one.
        m_model.requestOpenChatWindowWithRoomID(QStringLiteral("room-3"), true);
    });
    // Returns once the link has ended the settings window's modal run.
    m_model.presentSettingsWindow();
    EXPECT_EQ(m_model.settingCoordinator(), nullptr);
    ASSERT_TRUE(spinEventLoopUntil([this] { return !m_windows.chatInfos.isEmpty(); }));
    EXPECT_EQ(m_windows.chatInfos[0].value(CoordinatorInfoKey::kURL).toUrl().host(),
        QUrl(AIServiceEndpoints::testOrigin()).host());
}

TEST_F(WindowRequests, ARoomFromTheFormOpensOnTheOriginOfTheServiceInUse)
{
    // Any origin choice below follows from this static setting: this address leads to the test
    // origin, and the regular base address set later leads to the regular one.
    CXAIAsistantPreferenceController::setConnectURLLink(QStringLiteral("https://staging.example/lorimel"));
    m_model.presentChatPrepareWindowWithAction(MainWindowViewModel::kActionNew);
    ASSERT_EQ(m_windows.chatPrepareInfos.size(), 1);
    // A reference into the recorded list, so no other form may be requested while it is in use.
    const CoordinatorInfos& form = m_windows.chatPrepareInfos[0];
    EXPECT_EQ(form.value(CoordinatorInfoKey::kAction).toString(), MainWindowViewModel::kActionNew);
    const auto handler = form.value(CoordinatorInfoKey::kChatRoomCompletionHandler).value<ChatRoomCompletionHandler>();
    ASSERT_TRUE(handler);
    // Plays the form's part: room ID, token and no error. Unescaped, the ampersand would end the
    // token at "t" and start another query item, so reading back "t&k" shows that it was encoded.
    handler(QStringLiteral("room-4"), QStringLiteral("t&k"), nullptr);
    ASSERT_TRUE(spinEventLoopUntil([this] { return !m_windows.chatInfos.isEmpty(); }));
    const QUrl page = m_windows.chatInfos[0].value(CoordinatorInfoKey::kURL).toUrl();
    EXPECT_EQ(page.host(), QUrl(AIServiceEndpoints::testOrigin()).host());
    EXPECT_EQ(QUrlQuery(page).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded), QStringLiteral("t&k"));

    CXAIAsistantPreferenceController::setConnectURLLink(AIServiceEndpoints::regularBaseAddress());
    TQTChatInfoResponse reply;
    reply.data = TQTChatInfo();
    reply.data->ID = QStringLiteral("room-5");
    reply.data->token = QStringLiteral("token");
    m_model.prepareChatWindowWithResponse(reply);
    // Checked without turning the event loop: a service reply opens its window within the call,
    // unlike the form's result above.
    ASSERT_EQ(m_windows.chatInfos.size(), 2);
    EXPECT_EQ(m_windows.chatInfos[1].value(CoordinatorInfoKey::kURL).toUrl().host(),
        QUrl(AIServiceEndpoints::regularOrigin()).host());
}

TEST_F(WindowRequests, AFormErrorIsShownAsAnAlert)
{
    m_model.presentChatPrepareWindowWithAction(MainWindowViewModel::kActionNone);
    ASSERT_EQ(m_windows.chatPrepareInfos.size(), 1);
    const auto handler = m_windows.chatPrepareInfos[0]
                             .value(CoordinatorInfoKey::kChatRoomCompletionHandler)
                             .value<ChatRoomCompletionHandler>();
    // The form reports failure through the same handler, with an empty room ID and token. The
    // alert shows the failure reason from the error's user info, and no chat window may open.
    handler({}, {},
        std::make_shared<Error>(QStringLiteral("Test"), 1,
            QVariantMap {{NSLocalizedFailureReasonErrorKey, QStringLiteral("Room is full")}}));
    ASSERT_TRUE(spinEventLoopUntil([this] { return !m_alerts->shown.isEmpty(); }));
    EXPECT_EQ(m_alerts->messages(), QStringList({QStringLiteral("Room is full")}));
    EXPECT_TRUE(m_windows.chatInfos.isEmpty());
}

} // namespace
