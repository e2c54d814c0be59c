/*
 * Tests the About panel's developer settings: the service address behind three clicks on the logo,
 * the language, the protocol version and the relay switch. Alerts are answered from a script, and
 * quitting goes to a counter, so a test can tell which changes end the application. A new service
 * address passes through the AI client's serial queue before it is stored, so the tests that read
 * it go through answerServiceDialog, which waits for that. The preferences outlive a panel, so
 * tests give them a known start and put some of them back.
 */
#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "shell/preferences/AIServiceEndpoints.h"
#include "shell/preferences/PreferenceController.h"
#include "shell/windows/AboutPanelController.h"
#include "tests/shell/support/ScriptedAlertPresenter.h"
#include "tests/support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

#include <atomic>
#include <memory>

namespace {

// Responses count up in the order the buttons are shown. The address dialog puts its third choice
// before Cancel, so the switch is second and Cancel is third.
constexpr qint64 kOk = AlertPresenter::kFirstButtonResponse;
constexpr qint64 kSwitch = AlertPresenter::kFirstButtonResponse + 1;
constexpr qint64 kCancel = AlertPresenter::kFirstButtonResponse + 2;

// Sends a press without a release, because the press alone is what the logo counts.
void click(QWidget* view)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
}

class AboutPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A known start: a change that was refused or cancelled can be recognised by this address
        // still being in use.
        CXAIAsistantPreferenceController::setConnectURLLink(AIServiceEndpoints::regularBaseAddress());
        // Counts the requests to quit instead of ending the test process. The handler may hold
        // `this`, as the panel is a member of the fixture.
        m_about.setTerminateHandler([this] { ++m_terminations; });
    }

    // Opens the AI service dialog, answers it with the button and the typed text, and answers the
    // address the AI client then uses. A change is stored by the AI client's serial queue, and what it
    // has to say goes to the main loop: a block queued after it has run when both are done.
    QString answerServiceDialog(qint64 button, const QString& typed)
    {
        // Answer and text must be in place before changeAPIURLLink, which shows the dialog during
        // the call.
        m_alerts->answers = {button};
        m_alerts->typed = typed;
        m_about.changeAPIURLLink();
        // Shared with the block, which may still run after a wait that timed out and this function
        // has returned; atomic because the queue may run it on another thread.
        const auto queueRan = std::make_shared<std::atomic<bool>>(false);
        CXAIAsistantRestDataController::shareDataController().operationQueue().addOperationWithBlock(
            [queueRan] { *queueRan = true; });
        EXPECT_TRUE(spinEventLoopUntil([&] { return queueRan->load(); }));
        EXPECT_TRUE(runQueuedWork());
        return CXAIAsistantPreferenceController::connectURLLink();
    }

    // Declared before the panel, so the scripted presenter is in place before the panel is built
    // and is removed only after the panel is gone.
    ScopedAlertPresenter m_alerts;
    AboutPanelController m_about;
    int m_terminations = 0;
};

TEST_F(AboutPanel, ThreeClicksOpenTheDeveloperDialogAndTwoDoNot)
{
    m_alerts->answers = {kCancel};
    click(m_about.logoImageView());
    click(m_about.logoImageView());
    EXPECT_TRUE(m_alerts->shown.isEmpty());
    click(m_about.logoImageView());
    ASSERT_EQ(m_alerts->shown.size(), 1);
    EXPECT_EQ(m_alerts->shown[0].messageText, QStringLiteral("API URL:"));
    // The count starts again after the dialog.
    click(m_about.logoImageView());
    click(m_about.logoImageView());
    EXPECT_EQ(m_alerts->shown.size(), 1);
}

TEST_F(AboutPanel, TheServiceSwitchMovesBetweenTheConfiguredAddresses)
{
    // The switch button ignores the typed text: the regular address was in use, so the result is
    // the test address and not the one typed here.
    EXPECT_EQ(answerServiceDialog(kSwitch, QStringLiteral("https://elsewhere.example/lorimel")),
        AIServiceEndpoints::testBaseAddress());
    // Unlike the language, protocol and relay switches, a new service address does not quit the
    // application.
    EXPECT_EQ(m_terminations, 0);
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct TypedAddress {
    const char* name;
    QString typed;
    bool accepted;
};

// AboutPanel is a plain fixture, so the parameter comes in through the separate interface.
class AboutPanelTypedAddress : public AboutPanel, public ::testing::WithParamInterface<TypedAddress> { };

TEST_P(AboutPanelTypedAddress, OnlyTheServicesOwnHostsReceiveTheToken)
{
    const QString stored = answerServiceDialog(kOk, GetParam().typed);
    // An accepted address is stored just as typed; after a refusal the one from SetUp is still
    // there.
    EXPECT_EQ(stored, GetParam().accepted ? GetParam().typed : AIServiceEndpoints::regularBaseAddress());
    // A refused address is said so; an accepted one needs no message.
    EXPECT_EQ(m_alerts->shown.size(), GetParam().accepted ? 1 : 2);
}

// Scheme and whole host decide, while the path is free. In HostAsUserName the real host is what
// follows the @, and in HostAsSubdomain the known name is only the front part of a longer host;
// comparing the beginning of the text would accept both.
INSTANTIATE_TEST_SUITE_P(Addresses, AboutPanelTypedAddress,
    ::testing::Values(TypedAddress {"TestAddress", AIServiceEndpoints::testBaseAddress(), true},
        TypedAddress {"OtherPathOnTheTestHost", AIServiceEndpoints::testOrigin() + QStringLiteral("/lorimel-v2"), true},
        TypedAddress {"OtherHost", QStringLiteral("https://collector.example/lorimel"), false},
        TypedAddress {"PlainHttpOnTheHost", QStringLiteral("http://ai.lorimel.example/lorimel"), false},
        TypedAddress {"HostAsUserName", QStringLiteral("https://ai.lorimel.example@collector.example/lorimel"), false},
        TypedAddress {"HostAsSubdomain", QStringLiteral("https://ai.lorimel.example.collector.example/"), false},
        TypedAddress {"NotAnAddress", QStringLiteral("lorimel"), false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(AboutPanel, CancelOrAnEmptyFieldChangesNothing)
{
    EXPECT_EQ(
        answerServiceDialog(kCancel, AIServiceEndpoints::testBaseAddress()), AIServiceEndpoints::regularBaseAddress());
    // Text made of blanks counts as empty.
    EXPECT_EQ(answerServiceDialog(kOk, QStringLiteral("  ")), AIServiceEndpoints::regularBaseAddress());
    // These are the two dialogs themselves; neither case adds a message about a refused address.
    EXPECT_EQ(m_alerts->shown.size(), 2);
}

TEST_F(AboutPanel, LanguageAndProtocolSwitchesStoreAndQuit)
{
    // Starts from a stored language, so that clearing it can be seen.
    PreferenceController::setPreferLang(QStringLiteral("ja"));
    // The entry for the system language stores no code but empties the preference.
    m_about.changeUserDefineLang(QStringLiteral("系統語系"));
    EXPECT_TRUE(PreferenceController::preferLang().isEmpty());
    m_about.changeUserDefineLang(QStringLiteral("韓文"));
    EXPECT_EQ(PreferenceController::preferLang(), QStringLiteral("ko"));
    m_about.changeUserDefineLang(QStringLiteral("Klingon"));
    // Three calls but two quits: the unknown name is ignored and leaves "ko" in place.
    EXPECT_EQ(m_terminations, 2);

    m_about.changeProtocolVersion(AboutPanelController::protocolVersionTitles().last());
    EXPECT_EQ(PreferenceController::protocolVersion(), 9999u);
    EXPECT_EQ(m_terminations, 3);
    EXPECT_TRUE(m_alerts->messages().last().contains(QLatin1String("[9999]")));
    // A new panel is built because the test wants the label as it is filled from the stored
    // version.
    AboutPanelController next;
    EXPECT_TRUE(next.protocolVersionTextFieldLabel()->text().endsWith(QLatin1String("9999")));
    // The version is a stored preference and would otherwise reach later tests.
    PreferenceController::setProtocolVersion(PreferenceController::kDefaultProtocolVersion);
}

TEST_F(AboutPanel, RelaySwitchTogglesOnlyOnOk)
{
    // The action flips the stored value, so the outcome depends on this start.
    PreferenceController::setConnectionByTestSocketServer(false);
    m_alerts->answers = {kCancel};
    m_about.changeSocketConnectURL();
    EXPECT_FALSE(PreferenceController::connectionByTestSocketServer());
    EXPECT_EQ(m_terminations, 0);
    m_alerts->answers = {kOk};
    m_about.changeSocketConnectURL();
    EXPECT_TRUE(PreferenceController::connectionByTestSocketServer());
    // One quit in all: Cancel added none, and OK stored the flipped value and asked for one.
    EXPECT_EQ(m_terminations, 1);
    PreferenceController::setConnectionByTestSocketServer(false);
}

} // namespace
