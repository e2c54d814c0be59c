/*
 * Checks which links the guide window may follow, and what the window does when it is closed, when
 * the server answers an error and on a retry. The link cases are a table of targets judged against
 * one fixed origin, without a window or a server. The retry test loads a real web view from a
 * local HTTP peer whose status it can switch; the peer's address reaches the window through a
 * stored setting, written before the window is made and removed at the end.
 */
#include "foundation/storage/CXSettingsController.h"
#include "foundation/text/StringAdditions.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/GuideNavigationPolicy.h"
#include "shell/windows/TQGuideWindowController.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/LoopbackHttpPeer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QWebEngineView>

#include <atomic>

namespace {

using GuideNavigationPolicy::Decision;

struct Navigation {
    const char* name;
    const char* target;
    Decision decision;
};

class GuideNavigation : public ::testing::TestWithParam<Navigation> { };

TEST_P(GuideNavigation, StaysOnTheHelpCentre)
{
    // The second address is the origin the target is compared with; its path plays no part.
    EXPECT_EQ(GuideNavigationPolicy::decide(
                  QUrl(QString::fromLatin1(GetParam().target)), QUrl(QStringLiteral("https://help.lorimel.example"))),
        GetParam().decision);
}

// To stay in the window a target must match in scheme, host and port. Another web address, even
// the same host over http or on port 8443, goes to the external browser. Other schemes are
// refused, and so is an address with a user name, though its host is right. The host in capitals
// passes because host names ignore case.
INSTANTIATE_TEST_SUITE_P(Targets, GuideNavigation,
    ::testing::Values(
        Navigation {"GuideArticle", "https://help.lorimel.example/hc/articles/36753718667161", Decision::Allow},
        Navigation {"HostInOtherCase", "https://HELP.lorimel.example/hc/", Decision::Allow},
        Navigation {"OtherSite", "https://www.example.org/", Decision::OpenExternally},
        Navigation {"PlainHttpOnTheHelpHost", "http://help.lorimel.example/hc/", Decision::OpenExternally},
        Navigation {"OtherPort", "https://help.lorimel.example:8443/", Decision::OpenExternally},
        Navigation {"LookAlikeHost", "https://help.lorimel.example.evil.example/", Decision::OpenExternally},
        Navigation {"LocalFile", "file:///etc/passwd", Decision::Refuse},
        Navigation {"Script", "javascript:alert(1)", Decision::Refuse},
        Navigation {"UserInfo", "https://user@help.lorimel.example/", Decision::Refuse}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GuideWindow, ClosingStoresWhetherToShowItAgain)
{
    // Starts as true, so that the false stored by the ticked box is a visible change.
    PreferenceController::setAppGuide(true);
    {
        TQGuideWindowController window;
        window.show();
        window.dontShowAgainCheckBtn()->setChecked(true);
        window.close();
    }
    EXPECT_FALSE(PreferenceController::appGuide());
    TQGuideWindowController window;
    // The second window's box is left unticked, so finishing with the button stores true again.
    window.onClickDoneBtn();
    EXPECT_TRUE(PreferenceController::appGuide());
}

// The help centre answers an error (404): the window says the guide is not available, in place of the
// server's page and without blaming the user's connection, and its retry loads the guide once the
// server answers again.
TEST(GuideWindow, AnErrorOfTheHelpCentreShowsTheUnreachablePageWithARetry)
{
    // Declared before the peer, whose handler keeps a reference to it, and atomic because a
    // request may be answered on another thread.
    std::atomic<int> status = 404;
    LoopbackHttpPeer helpCentre([&status](const PeerRequest&) {
        return PeerReply::text(QByteArrayLiteral("<html><body>raw server reply</body></html>"), status.load());
    });
    CXSettingsController::sharedInstance().setStringValue(
        helpCentre.origin().toString(), TQGuideWindowController::kKeyHelpCenterOrigin);
    TQGuideWindowController window;
    window.show();
    ASSERT_TRUE(spinEventLoopUntil([&] { return window.showsUnreachable(); }, std::chrono::seconds(60)));
    EXPECT_EQ(window.unreachableMessage(), StringAdditions::localized(QStringLiteral("MLS_GuideUnavailable")));
    EXPECT_FALSE(window.unreachableMessage().contains(QStringLiteral("internet")));

    // Must change before the retry, or the second load would get the 404 again.
    status = 200;
    window.onClickRetryBtn();
    // The retry takes the error page away at once, without waiting for the load to finish.
    EXPECT_FALSE(window.showsUnreachable());
    bool loaded = false;
    // Connecting after the retry still catches the signal, as the load finishes only while the
    // loop is spun. A failed load sets the flag to false, so the wait ends early only on success.
    QObject::connect(window.webView(), &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
    ASSERT_TRUE(spinEventLoopUntil([&] { return loaded; }, std::chrono::seconds(60)));
    EXPECT_FALSE(window.showsUnreachable());
    // The settings are shared by the whole process, so the peer's address must not stay behind for
    // later windows.
    CXSettingsController::sharedInstance().removeValueWithKey(TQGuideWindowController::kKeyHelpCenterOrigin);
}

} // namespace
