/*
 * Runs the wrapper against a hub peer inside the test and checks what its delegate hears, which
 * address it asks for and what it logs. The service address and device identifier are stored
 * before a wrapper is made, then start leads to a negotiation and an identifier. Callbacks arrive
 * while the event loop spins, so the tests wait on the length of the recorded event list before
 * they compare it.
 */
#include "penlink/SignalRWrapper.h"

#include "aiservice/CXAIAsistantPreferenceController.h"
#include "aiservice/CXAIAsistantRestDataController.h"
#include "penlink/PenSettings.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Turns each callback into one text in order of arrival, so that a whole sequence can be compared
// at once. Errors are reduced to the name of the event; the connection identifier is kept.
class RecordingWrapperDelegate : public SignalRWrapperDelegate {
public:
    void signalRWrapperPassWithConnectionID(const QString& connectionID) override { events << "id " + connectionID; }
    void signalRWrapperFailToOpenWithError(const ErrorPtr&) override { events << "fail"; }
    void signalRWrapperDidCloseWithError(const ErrorPtr&) override { events << "close"; }
    void signalRWrapperWillReconnectWithError(const ErrorPtr&) override { events << "willReconnect"; }
    void signalRWrapperDidAppStoreRedirected() override { events << "redirected"; }

    QStringList events;
};

class SignalRWrapperTest : public ::testing::Test {
protected:
    // The peer is a member and so already exists here, with its origin ready for the stored
    // address. Both values are process-wide settings, which TearDown puts back for the next test.
    void SetUp() override
    {
        PenSettings::setCurrentDeviceID(QStringLiteral("LM0012345"));
        CXAIAsistantPreferenceController::setConnectURLLink(m_peer.origin().toString() + QStringLiteral("/lorimel"));
    }
    void TearDown() override
    {
        CXAIAsistantPreferenceController::setConnectURLLink(CXAIAsistantPreferenceController::kDefaultConnectURL);
        PenSettings::setCurrentDeviceID(QString());
    }

    HubPeer m_peer;
    // Wrappers are locals of the test bodies, so they are destroyed before this delegate.
    RecordingWrapperDelegate m_delegate;
};

// Nothing is normalised: the slash that ends the service address and the one that starts the path
// both remain, giving a double slash.
TEST_F(SignalRWrapperTest, TheHubUrlJoinsServiceUrlPathAndTokenAsTheyAre)
{
    EXPECT_EQ(SignalRWrapper::hubURLText(QStringLiteral("https://ai.example/lorimel/"), QStringLiteral("a.b.c")),
        QStringLiteral("https://ai.example/lorimel//chathub?isAppRedirect=true&token=a.b.c"));
}

TEST_F(SignalRWrapperTest, ReportsTheIdentifierAndTheRedirectAndIgnoresRoomClose)
{
    SignalRWrapper wrapper;
    ASSERT_TRUE(wrapper.hasConnection());
    wrapper.setDelegate(&m_delegate);
    wrapper.start();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !m_delegate.events.isEmpty(); }));
    EXPECT_EQ(m_delegate.events, QStringList {"id " + HubPeer::connectionIdOf(1)});

    // The token carries the stored device identifier as its user id.
    EXPECT_EQ(CXAIAsistantRestDataController::shareDataController().userId(), QStringLiteral("LM0012345"));
    const QByteArray token = CXAIAsistantRestDataController::shareDataController().jwtToken().toUtf8();
    // The address already has a query, so the negotiation parameter is joined with an ampersand.
    EXPECT_EQ(m_peer.negotiationQueries().first(), "isAppRedirect=true&token=" + token + "&negotiateVersion=1");

    // RoomClose is sent first. Had it produced an event, that event would be second in the list
    // and the redirect would not be.
    m_peer.invoke(QStringLiteral("RoomClose"));
    m_peer.invoke(QStringLiteral("AppStoreRedirected"), QJsonArray {QStringLiteral("anything")});
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_delegate.events.size() == 2; }));
    EXPECT_EQ(m_delegate.events.last(), QStringLiteral("redirected"));

    // A stop is a close without an error, which the delegate does not hear of: the next thing it hears
    // is the identifier of a second start.
    wrapper.stop();
    wrapper.start();
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_delegate.events.size() == 3; }));
    EXPECT_EQ(m_delegate.events.last(), "id " + HubPeer::connectionIdOf(2));
}

TEST_F(SignalRWrapperTest, AReconnectionPassesTheNewIdentifier)
{
    SignalRWrapper wrapper;
    wrapper.setDelegate(&m_delegate);
    wrapper.start();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !m_delegate.events.isEmpty(); }));
    m_peer.dropConnection();
    // The three events are the first identifier, the notice of reconnection and the second
    // identifier; a close reported in between would break the comparison.
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_delegate.events.size() == 3; }));
    EXPECT_EQ(m_delegate.events,
        (QStringList {"id " + HubPeer::connectionIdOf(1), "willReconnect", "id " + HubPeer::connectionIdOf(2)}));
}

// Global because a Qt message handler is a plain function and cannot capture a list.
QStringList g_lines;

void keepLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_lines.append(message);
}

TEST_F(SignalRWrapperTest, TheLogNamesTheHubButNeverTheToken)
{
    g_lines.clear();
    // Installed before the wrapper is made and removed after the inner scope has destroyed it, so
    // that messages from its whole life are kept.
    const QtMessageHandler previous = qInstallMessageHandler(keepLine);
    {
        SignalRWrapper wrapper;
        wrapper.setDelegate(&m_delegate);
        wrapper.start();
        // EXPECT and not ASSERT: an early return here would leave the handler installed for later
        // tests.
        EXPECT_TRUE(spinEventLoopUntil([&] { return !m_delegate.events.isEmpty(); }));
    }
    qInstallMessageHandler(previous);
    const QString token = CXAIAsistantRestDataController::shareDataController().jwtToken();
    // Each line contains the empty string, so an empty token would make the filter below match
    // whatever was logged.
    ASSERT_FALSE(token.isEmpty());
    // Shows that the log was really captured; with no lines at all, the token check would pass
    // without proving anything.
    EXPECT_FALSE(g_lines.filter(QStringLiteral("completedConnectURL")).isEmpty());
    EXPECT_TRUE(g_lines.filter(token).isEmpty()) << g_lines.join(u'\n').toStdString();
}

TEST_F(SignalRWrapperTest, AServiceUrlThatIsNoUrlLeavesTheWrapperInert)
{
    CXAIAsistantPreferenceController::setConnectURLLink(QStringLiteral("not a url"));
    SignalRWrapper wrapper;
    wrapper.setDelegate(&m_delegate);
    EXPECT_FALSE(wrapper.hasConnection());
    // With no connection, start and stop must do nothing, which the empty event list confirms at
    // the end.
    wrapper.start();
    wrapper.stop();

    // A wrapper for the hub, started after it, is the first to reach the hub.
    CXAIAsistantPreferenceController::setConnectURLLink(m_peer.origin().toString() + QStringLiteral("/lorimel"));
    SignalRWrapper working;
    RecordingWrapperDelegate workingDelegate;
    working.setDelegate(&workingDelegate);
    working.start();
    ASSERT_TRUE(spinEventLoopUntil([&] { return !workingDelegate.events.isEmpty(); }));
    EXPECT_EQ(workingDelegate.events, QStringList {"id " + HubPeer::connectionIdOf(1)});
    EXPECT_TRUE(m_delegate.events.isEmpty());
    // One negotiation, together with the first connection's identifier above, shows that the inert
    // wrapper never reached the hub.
    EXPECT_EQ(m_peer.negotiationCount(), 1);
}

} // namespace
