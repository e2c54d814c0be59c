#include "penlink/HubConnection.h"

#include "foundation/errors/ErrorCustom.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Records the connection's events in order, as short words a test compares.
class RecordingDelegate : public HubConnectionDelegate {
public:
    void connectionDidOpen(HubConnection& connection) override { events << "open " + connection.connectionId(); }
    void connectionDidFailToOpen(const ErrorPtr& error) override { note("fail", error); }
    void connectionDidClose(const ErrorPtr& error) override { note("close", error); }
    void connectionWillReconnect(const ErrorPtr& error) override { note("willReconnect", error); }
    void connectionDidReconnect(HubConnection& connection) override
    {
        events << "reconnected " + connection.connectionId();
    }

    void note(const QString& event, const ErrorPtr& error)
    {
        events << event;
        errors << error;
    }

    QStringList events;
    QList<ErrorPtr> errors;
};

class HubConnectionTest : public ::testing::Test {
protected:
    std::unique_ptr<HubConnection> makeConnection(QList<std::chrono::milliseconds> delays = {0ms, 50ms})
    {
        HubConnection::Options options;
        options.url = QUrl(m_peer.origin().toString() + QStringLiteral("/chathub?isAppRedirect=true&token=tok"));
        options.reconnectDelays = delays;
        options.logLevel = HubConnection::LogLevel::None;
        options.keepAliveInterval = m_keepAlive;
        options.serverTimeout = m_serverTimeout;
        auto connection = std::make_unique<HubConnection>(options);
        connection->setDelegate(&m_delegate);
        return connection;
    }

    bool waitForEvents(qsizetype count)
    {
        return spinEventLoopUntil([&] { return m_delegate.events.size() >= count; });
    }

    HubPeer m_peer;
    RecordingDelegate m_delegate;
    std::chrono::milliseconds m_keepAlive {15000};
    std::chrono::milliseconds m_serverTimeout {30000};
};

TEST_F(HubConnectionTest, OpensWithTheNegotiatedIdentifierAndCallsRegisteredMethods)
{
    auto connection = makeConnection();
    QList<QJsonArray> calls;
    connection->on(QStringLiteral("AppStoreRedirected"), [&](const QJsonArray& arguments) { calls << arguments; });
    connection->start();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(m_delegate.events, QStringList {"open " + HubPeer::connectionIdOf(1)});
    EXPECT_EQ(connection->connectionId(), HubPeer::connectionIdOf(1));
    EXPECT_EQ(m_peer.negotiationQueries(), QList<QByteArray> {"isAppRedirect=true&token=tok&negotiateVersion=1"});

    m_peer.invoke(QStringLiteral("Unregistered"));
    m_peer.invoke(QStringLiteral("AppStoreRedirected"), QJsonArray {QStringLiteral("ignored")});
    ASSERT_TRUE(spinEventLoopUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls, QList<QJsonArray> {QJsonArray {QStringLiteral("ignored")}});
    EXPECT_TRUE(connection->isConnected());
}

TEST_F(HubConnectionTest, StopSendsACloseAndReportsACloseWithoutError)
{
    auto connection = makeConnection();
    connection->start();
    ASSERT_TRUE(waitForEvents(1));
    connection->stop();
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_peer.closesReceived() == 1 && m_peer.openConnectionCount() == 0; }));
    ASSERT_EQ(m_delegate.events, (QStringList {"open " + HubPeer::connectionIdOf(1), "close"}));
    EXPECT_EQ(m_delegate.errors.last(), nullptr);
    EXPECT_TRUE(connection->connectionId().isEmpty());
}

TEST_F(HubConnectionTest, FailuresToOpen)
{
    struct Case {
        const char* name;
        int refusedStatus; // 0 drops the connection
        QString handshakeError;
        bool networkFailure;
    };
    const Case cases[] = {
        {"negotiation dropped", 0, QString(), true},
        {"negotiation refused", 401, QString(), false},
        {"handshake refused", -1, QStringLiteral("bad protocol"), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_delegate = RecordingDelegate();
        // Enough refusals for two starts, as a dropped request may be sent again; none for the handshake.
        m_peer.refuseNegotiations(test.refusedStatus >= 0 ? 5 : 0, test.refusedStatus);
        m_peer.setHandshakeError(test.handshakeError);
        auto connection = makeConnection();
        connection->start();
        ASSERT_TRUE(waitForEvents(1));
        // No reconnection before an open: the next thing the delegate hears is the end of a second start.
        connection->start();
        ASSERT_TRUE(waitForEvents(2));
        ASSERT_EQ(m_delegate.events, (QStringList {"fail", "fail"}));
        EXPECT_EQ(ErrorCustom::findNetworkError(m_delegate.errors.first()) != nullptr, test.networkFailure);
        EXPECT_FALSE(connection->isConnected());
    }
}

TEST_F(HubConnectionTest, ALostConnectionReconnectsWithANewIdentifier)
{
    auto connection = makeConnection();
    connection->start();
    ASSERT_TRUE(waitForEvents(1));
    m_peer.dropConnection();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(m_delegate.events,
        (QStringList {
            "open " + HubPeer::connectionIdOf(1), "willReconnect", "reconnected " + HubPeer::connectionIdOf(2)}));
    EXPECT_TRUE(ErrorCustom::findNetworkError(m_delegate.errors.first()));
    EXPECT_EQ(m_peer.negotiationCount(), 2);
}

TEST_F(HubConnectionTest, ReconnectionEndsWithACloseWhenTheDelaysAreUsedUp)
{
    auto connection = makeConnection({0ms, 20ms});
    connection->start();
    ASSERT_TRUE(waitForEvents(1));
    m_peer.refuseNegotiations(2, 503);
    m_peer.dropConnection();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(m_delegate.events, (QStringList {"open " + HubPeer::connectionIdOf(1), "willReconnect", "close"}));
    EXPECT_NE(m_delegate.errors.last(), nullptr);
    EXPECT_EQ(m_peer.negotiationCount(), 3);
}

TEST_F(HubConnectionTest, TheServicesCloseDecidesWhetherToReconnect)
{
    auto connection = makeConnection();
    connection->start();
    ASSERT_TRUE(waitForEvents(1));
    m_peer.sendClose(QStringLiteral("restarting"), true);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(m_delegate.events.at(1), QStringLiteral("willReconnect"));
    EXPECT_EQ(ErrorCustom::alertMessage(m_delegate.errors.first()), QStringLiteral("restarting"));

    m_peer.sendClose(QStringLiteral("go away"), false);
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(m_delegate.events.at(3), QStringLiteral("close"));
    EXPECT_EQ(ErrorCustom::alertMessage(m_delegate.errors.last()), QStringLiteral("go away"));
}

TEST_F(HubConnectionTest, PingsWhileQuietAndCountsASilentServiceAsLost)
{
    m_keepAlive = 30ms;
    auto connection = makeConnection();
    connection->start();
    ASSERT_TRUE(waitForEvents(1));
    // The peer answers each ping, so the service is heard and the connection stays.
    ASSERT_TRUE(spinEventLoopUntil([&] { return m_peer.pingsReceived() >= 3; }));
    EXPECT_EQ(m_delegate.events.size(), 1);
    connection->stop();

    m_delegate = RecordingDelegate();
    m_keepAlive = 15000ms;
    m_serverTimeout = 50ms;
    auto silent = makeConnection({});
    silent->start();
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(m_delegate.events.at(1), QStringLiteral("close"));
    EXPECT_EQ(m_delegate.errors.last()->code(), -1001);
}

} // namespace
