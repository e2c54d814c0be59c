#include "penlink/HubConnection.h"

#include "foundation/errors/ErrorCustom.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HubPeer.h"
#include "tests/support/ProcessMeters.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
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
        options.handshakeTimeout = m_handshakeTimeout;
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
    std::chrono::milliseconds m_handshakeTimeout {15000};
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

TEST_F(HubConnectionTest, AFirstOpenThatFailsIsTriedAfterEachDelayAndReportedOnce)
{
    struct Case {
        const char* name;
        int refusedStatus; // 0 drops the connection
        bool networkFailure;
    };
    const Case cases[] = {
        {"negotiation dropped", 0, true},
        {"negotiation refused", 401, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_delegate = RecordingDelegate();
        const int before = m_peer.negotiationCount();
        // One refusal for the first try and one for each delay; a dropped request may be sent again,
        // so the peer refuses the tries that follow too, until the connection has given up.
        m_peer.refuseNegotiations(100, test.refusedStatus);
        auto connection = makeConnection({0ms, 50ms});
        connection->start();
        ASSERT_TRUE(waitForEvents(1));
        EXPECT_EQ(m_delegate.events, QStringList {"fail"});
        EXPECT_GE(m_peer.negotiationCount() - before, 3);
        EXPECT_EQ(ErrorCustom::findNetworkError(m_delegate.errors.first()) != nullptr, test.networkFailure);
        EXPECT_FALSE(connection->isConnected());

        // A peer that behaves again is connected to at the next try.
        m_peer.refuseNegotiations(0, 0);
        connection = makeConnection({0ms, 50ms});
        connection->start();
        ASSERT_TRUE(waitForEvents(2));
        EXPECT_TRUE(m_delegate.events.at(1).startsWith(QStringLiteral("open ")));
    }
}

TEST_F(HubConnectionTest, ARefusedHandshakeIsNotTriedAgain)
{
    m_peer.setHandshakeError(QStringLiteral("bad protocol"));
    auto connection = makeConnection();
    connection->start();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(m_delegate.events, QStringList {"fail"});
    EXPECT_EQ(ErrorCustom::alertMessage(m_delegate.errors.first()), QStringLiteral("bad protocol"));
    EXPECT_EQ(m_peer.handshakeCount(), 1);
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

// The hub played as a hostile service for one connection, then as a good one: each misbehaviour ends
// its attempt within the limits, the connection opens again, and the client never holds much memory or
// the main thread for long.
struct HostileCase {
    const char* name;
    HubPeer::Misbehaviour misbehaviour;
    qint64 size;
    QStringList events; // what the delegate hears, as RecordingDelegate writes it
};

class HostileHub : public HubConnectionTest, public ::testing::WithParamInterface<HostileCase> { };

// The bounds. Nothing the client keeps comes near the heap bound: 64 KiB of a negotiation reply, a
// megabyte of a frame, a message or unsent answers, four of records not yet handled. A silent service
// ends by the handshake time-out, which the case sets to three seconds (short, yet the next try's
// negotiation and handshake fit in it on a loaded machine under the sanitizers); the rest end at once.
constexpr qint64 kHeapBound = 48 << 20;
constexpr qint64 kElapsedBoundMs = 15000;

TEST_P(HostileHub, EachMisbehaviourEndsWithinItsLimitsAndTheNextTryConnects)
{
    const HostileCase& test = GetParam();
    m_handshakeTimeout = 3000ms;
    m_peer.misbehave(test.misbehaviour, 1, test.size);
    auto connection = makeConnection({0ms, 50ms});
    StallMeter stalls;
    HeapPeak heap;
    QElapsedTimer clock;
    clock.start();
    connection->start();
    ASSERT_TRUE(waitForEvents(test.events.size())) << m_delegate.events.join(u',').toStdString();
    EXPECT_LT(clock.elapsed(), kElapsedBoundMs);
    EXPECT_EQ(m_delegate.events, test.events);
    EXPECT_TRUE(connection->isConnected());
    EXPECT_LT(heap.growth(), kHeapBound);
    EXPECT_LT(stalls.longest(), kStallBound);
}

const QString kOpenFirst = "open " + HubPeer::connectionIdOf(1);
const QString kOpenSecond = "open " + HubPeer::connectionIdOf(2);
const QString kReconnected = "reconnected " + HubPeer::connectionIdOf(2);
constexpr qint64 kMegabyte = 1000 * 1000;

INSTANTIATE_TEST_SUITE_P(Cases, HostileHub,
    ::testing::Values(
        HostileCase {"HugeNegotiation", HubPeer::Misbehaviour::HugeNegotiation, 200 * kMegabyte, {kOpenFirst}},
        HostileCase {"SilentNegotiation", HubPeer::Misbehaviour::SilentNegotiation, 0, {kOpenFirst}},
        HostileCase {"SilentHandshake", HubPeer::Misbehaviour::SilentHandshake, 0, {kOpenSecond}},
        HostileCase {"BinaryHandshake", HubPeer::Misbehaviour::BinaryHandshake, 0, {kOpenSecond}},
        HostileCase {"BrokenUtf8Handshake", HubPeer::Misbehaviour::BrokenUtf8Handshake, 0, {kOpenSecond}},
        HostileCase {"PingFlood", HubPeer::Misbehaviour::PingFlood, 0, {kOpenFirst, "willReconnect", kReconnected}},
        HostileCase {"HugeFrame", HubPeer::Misbehaviour::HugeFrame, 100 * kMegabyte,
            {kOpenFirst, "willReconnect", kReconnected}},
        HostileCase {"HugeMessage", HubPeer::Misbehaviour::HugeMessage, 100 * kMegabyte,
            {kOpenFirst, "willReconnect", kReconnected}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
